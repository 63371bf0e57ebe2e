// SwitchPieces.hpp: the pieces of the switch tests: colour-keyed legend entries and plain walkers that step on them.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Math.hpp"
#include "engine/scene/GameObject.hpp"
#include "tests/support/SceneFixture.hpp"

namespace switchtest {

/// A legend entry `"c": {prefab, parent, the controller's fields}`; `parent` empty keeps the piece under Items.
inline std::string piece(char c, const std::string& prefab, const std::string& controller, const std::string& fields,
                         const std::string& parent = "") {
    std::string entry = "\"" + std::string(1, c) + "\": {\"prefab\": \"prefabs/" + prefab + ".json\"";
    if (!parent.empty()) entry += ", \"parent\": \"" + parent + "\"";
    return entry + ", \"components\": {\"" + controller + "\": {" + fields + "}}}";
}

inline std::string button(char c, const std::string& color, const std::string& parent = "") {
    return piece(c, "ToggleButton", "ToggleButtonController", "\"Color\": \"" + color + "\"", parent);
}

inline std::string crystal(char c, const std::string& color, const std::string& parent = "") {
    return piece(c, "ToggleCrystal", "ToggleCrystalController", "\"Color\": \"" + color + "\"", parent);
}

/// A scene object with a body and a collider the size of the hero's, standing on `tile`.
inline std::string walker(const std::string& name, engine::Vector2 tile, const std::string& more = "") {
    return "{\"name\": \"" + name + "\", \"position\": [" + std::to_string(tile.x) + ", " + std::to_string(tile.y) +
           "], \"components\": {\"BoxCollider\": {\"size\": [0.4, 0.4], \"offset\": [0.5, 0.5], \"isTrigger\": true}, "
           "\"Body\": {}" + (more.empty() ? "" : ", " + more) + "}}";
}

/// Loads a board of switches without a hero: the managers, the map rows (the bottom one at y = 0, the left
/// column at x = 0; '.' is empty floor) with their legend and map parents, and more scene objects. A physics
/// step follows, so that every piece has started.
inline ::testing::AssertionResult loadSwitches(testsupport::SceneFixture& fixture, const std::vector<std::string>& rows,
                                               const std::string& legend, const std::string& objects = "",
                                               const std::string& parents = "") {
    std::string drawn;
    for (const std::string& row : rows) drawn += (drawn.empty() ? "\"" : ", \"") + row + "\"";
    const std::string scene = "{\"scene\": \"Switches\", \"include\": [\"prefabs/Managers.json\"], \"map\": "
                              "{\"origin\": [0, " + std::to_string(rows.size() - 1) + "], \"parents\": [" + parents +
                              "], \"rows\": [" + drawn + "], \"legend\": {\".\": null, " + legend +
                              "}}, \"objects\": [" + objects + "]}";
    ::testing::AssertionResult loaded = fixture.loadScene(scene);
    if (loaded) fixture.physicsStep();
    return loaded;
}

/// Puts the piece on the tile and runs the physics step that tells the triggers.
inline void stepTo(testsupport::SceneFixture& fixture, engine::GameObject& piece, engine::Vector2 tile) {
    piece.setPosition(tile);
    fixture.physicsStep();
}

}  // namespace switchtest
