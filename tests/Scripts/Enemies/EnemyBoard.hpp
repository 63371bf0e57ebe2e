// EnemyBoard.hpp: small boards for the enemies' tests: a map drawn in rows with the shipped enemy prefabs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Math.hpp"
#include "engine/scene/GameObject.hpp"
#include "tests/support/SceneFixture.hpp"

namespace enemytest {

/// A board drawn row by row, the top row first; the bottom row lies at y = 0 and the left column at x = 0.
/// Characters: '#' wall, '.' floor, 'H' the hero (with the pad and the interface), 'x' death tile; enemies
/// under the parent "Enemies" (tagged so): 'b' a boar, 'c' a centaur, each numbered ("EnemyRunning1" …) in
/// reading order. `legend` adds JSON members; `objects` adds JSON objects.
struct Board {
    std::vector<std::string> rows{};
    std::string legend{};
    std::string objects{};
};

class EnemyBoard {
public:
    EnemyBoard() : fixture(testsupport::SceneFixture::Assets::Shipped) {}

    testsupport::SceneFixture fixture;

    ::testing::AssertionResult load(const Board& board);

    /// The object at a path from the scene roots ("Enemies/EnemyRunning1").
    engine::GameObject& object(std::string_view path) { return fixture.object(path); }
    engine::Vector2 positionOf(std::string_view path) { return object(path).position().xy(); }
    template <class T>
    T& component(std::string_view path) {
        return fixture.component<T>(path);
    }

    /// Runs physics steps (one frame each) until `done` holds, at most `limit` of them; false when it never did.
    template <class Done>
    bool stepUntil(Done done, int limit = 200) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            fixture.physicsStep();
        }
        return done();
    }

    static std::string sceneJson(const Board& board);
};

}  // namespace enemytest
