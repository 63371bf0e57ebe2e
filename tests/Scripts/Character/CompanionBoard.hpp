// CompanionBoard.hpp: the legend of the follower, dogs, tunnels and signs for small hero boards.
#pragma once

#include <string>

#include "Scripts/Character/DogController.hpp"
#include "Scripts/Character/FollowerController.hpp"
#include "Scripts/Items/DogTunnelController.hpp"
#include "tests/Scripts/Player/HeroBoard.hpp"

namespace companiontest {

/// 'F' the follower "Thief" (a root), 'D' dogs numbered Dog1, Dog2 … in reading order under Items, 'T' a tunnel
/// "DogTunnel" under Items, 'S' a direction switch, '<' '>' '^' 'v' a wall carrying a sign pointing that way.
inline std::string companionLegend() {
    return R"("F": {"prefab": "prefabs/Thief.json", "name": "Thief"},
              "D": {"prefab": "prefabs/Dog.json", "parent": "Items", "numbered": true},
              "T": {"prefab": "prefabs/DogTunnel.json", "numbered": true},
              "S": {"prefab": "prefabs/DogTunnelSwitch.json"},
              ">": ["prefabs/Wall.json", {"prefab": "prefabs/DirectionSign.json",
                     "components": {"DirectionSignController": {"Direction": [1, 0]}}}],
              "<": ["prefabs/Wall.json", {"prefab": "prefabs/DirectionSign.json",
                     "components": {"DirectionSignController": {"Direction": [-1, 0]}}}],
              "^": ["prefabs/Wall.json", {"prefab": "prefabs/DirectionSign.json",
                     "components": {"DirectionSignController": {"Direction": [0, 1]}}}],
              "v": ["prefabs/Wall.json", {"prefab": "prefabs/DirectionSign.json",
                     "components": {"DirectionSignController": {"Direction": [0, -1]}}}])";
}

/// The hero knows its follower and the follower its hero.
inline std::string heroWithFollower() {
    return R"({"path": "Player", "components": {"PlayerController": {"followerController": "@Thief"}}},
              {"path": "Thief", "components": {"FollowerController": {"Player": "@Player"}}})";
}

inline sixrealms::FollowerController& follower(herotest::HeroBoard& board) {
    return board.fixture.component<sixrealms::FollowerController>("Thief");
}

inline engine::Vector2 at(herotest::HeroBoard& board, const std::string& path) {
    return board.fixture.object(path).position().xy();
}

inline sixrealms::DogController& dog(herotest::HeroBoard& board, int number) {
    return board.fixture.component<sixrealms::DogController>("Items/Dog" + std::to_string(number));
}

inline engine::GameObject* dogObject(herotest::HeroBoard& board, int number) {
    return &board.fixture.object("Items/Dog" + std::to_string(number));
}

}  // namespace companiontest
