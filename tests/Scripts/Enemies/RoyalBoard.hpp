// RoyalBoard.hpp: hero boards with kings, the queen, the sword, blocks and press buttons on them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Scripts/Enemies/KingController.hpp"
#include "Scripts/Enemies/QueenController.hpp"
#include "Scripts/Items/SwordController.hpp"
#include "tests/Scripts/Player/HeroBoard.hpp"

namespace royaltest {

/// Legend characters, on top of the hero board's: 'K' the king named King (with 'Z' the hero standing on him, so
/// that he saves on the first frame while the hero is still loading and records nothing), 'k' a second king
/// King2, 'Q' the queen ('Y' with the hero on her), 'S' the sword, 'B' a block, 'b' a press button, 'W' an enemy wall,
/// 'e' a touch that kills royals. `fullCount` is the royals' fullDirectionsCount.
inline std::string royalLegend(int fullCount = 32) {
    const std::string count = std::to_string(fullCount);
    const std::string king = R"({"prefab": "prefabs/King.json", "name": "King", "components": {"KingController": {"fullDirectionsCount": )" + count + "}}}";
    const std::string queen = R"({"prefab": "prefabs/Queen.json", "name": "Queen", "components": {"QueenController": {"fullDirectionsCount": )" + count + "}}}";
    const std::string hero = R"({"prefab": "prefabs/Player.json", "name": "Player"})";
    return R"("K": )" + king + R"(, "Z": [)" + hero + ", " + king + R"(],
        "k": {"prefab": "prefabs/King.json", "name": "King2"},
        "Q": )" + queen + R"(, "Y": [)" + hero + ", " + queen + R"(],
        "S": {"prefab": "prefabs/Sword.json", "name": "Sword"},
        "B": {"prefab": "prefabs/Block.json", "name": "Block"},
        "b": {"prefab": "prefabs/PressButton.json", "name": "PressButton"},
        "W": {"name": "EnemyWall", "parent": "Items", "components": {"EnemyWallController": {}}},
        "e": {"name": "Spikes", "parent": "Items", "layer": "DeathtouchEnemy",
              "components": {"BoxCollider": {"size": [1, 1], "offset": [0.5, 0.5], "isTrigger": true}}})";
}

/// Runs frames until `done` holds, at most `limit` seconds of game time; false when it never did.
inline bool runUntil(testsupport::SceneFixture& fixture, const std::function<bool()>& done, double limit = 10.0) {
    const double end = fixture.world.clock().time() + limit;
    while (!done()) {
        if (fixture.world.clock().time() > end) return false;
        fixture.frames(1);
    }
    return true;
}

inline engine::Vector2 positionOf(const engine::Component& piece) { return piece.gameObject().position().xy(); }

}  // namespace royaltest
