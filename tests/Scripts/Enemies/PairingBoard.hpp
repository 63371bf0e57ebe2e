// PairingBoard.hpp: what the pairing enemies' boards share: the pieces' legend, the paths and field refinements.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Log.hpp"

namespace enemytest {

constexpr const char* mainPath = "Enemies/EnemyPairingMain";
constexpr const char* partnerPath = "Enemies/EnemyPairingPartner";

/// 'E' the main warlock "EnemyPairingMain", 'P' a partner "EnemyPairingPartner" (both under Enemies), 'W' an
/// enemy wall, 'R' a railway tile (prefabs/TestRail.json), 'J' a rail leaving up or right, 'Q' the main enemy
/// riding on a rail, 'D' dogs Dog1, Dog2 … under Items, '<' '>' '^' 'v'
/// direction signs on floor tiles.
inline std::string pairingLegend() {
    return R"("E": {"prefab": "prefabs/EnemyPairing.json", "name": "EnemyPairingMain", "parent": "Enemies"},
              "P": {"prefab": "prefabs/EnemyPairing.json", "name": "EnemyPairingPartner", "parent": "Enemies"},
              "W": {"components": {"EnemyWallController": {}}},
              "R": {"prefab": "prefabs/TestRail.json"},
              "J": {"prefab": "prefabs/TestRail.json", "components": {"RailwayController": {"Autorizations": [[0, 1], [1, 0]]}}},
              "Q": ["prefabs/TestRail.json", {"prefab": "prefabs/EnemyPairing.json", "name": "EnemyPairingMain",
                     "parent": "Enemies", "components": {"EnemyPairingController": {"State": "Auto"}}}],
              "D": {"prefab": "prefabs/Dog.json", "parent": "Items", "numbered": true},
              ">": {"prefab": "prefabs/DirectionSign.json", "components": {"DirectionSignController": {"Direction": [1, 0]}}},
              "<": {"prefab": "prefabs/DirectionSign.json", "components": {"DirectionSignController": {"Direction": [-1, 0]}}},
              "^": {"prefab": "prefabs/DirectionSign.json", "components": {"DirectionSignController": {"Direction": [0, 1]}}},
              "v": {"prefab": "prefabs/DirectionSign.json", "components": {"DirectionSignController": {"Direction": [0, -1]}}})";
}

inline std::string refine(const std::string& path, const std::string& component, const std::string& fields) {
    return R"({"path": ")" + path + R"(", "components": {")" + component + R"(": {)" + fields + "}}}";
}

inline std::string mainFields(const std::string& fields) { return refine(mainPath, "EnemyPairingController", fields); }

/// The rail tile the legend's 'R', 'J' and 'Q' stand on (prefabs/TestRail.json): a railway trigger.
inline std::string testRailPrefab(const std::string& rails = "[[1, 0]]", const std::string& speed = "normal") {
    return R"({"name": "Rail", "layer": "Railway", "components": {"BoxCollider": {"offset": [0.5, 0.5],
        "isTrigger": true}, "RailwayController": {"Speed": ")" +
           speed + R"(", "Autorizations": )" + rails + "}}}";
}

/// How many log lines hold the fragment.
inline std::size_t linesWith(const engine::LogCapture& log, std::string_view fragment) {
    std::size_t n = 0;
    for (const auto& line : log.lines()) n += line.text.find(fragment) != std::string::npos;
    return n;
}

}  // namespace enemytest
