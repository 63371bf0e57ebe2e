// EnemyBoard.cpp: writing a drawn enemy board as a scene file.
#include "tests/Scripts/Enemies/EnemyBoard.hpp"

namespace enemytest {

// Joins the JSON text from pieces without escaping anything, so the rows, `legend` and `objects`
// must already be valid inside JSON, with no comma at either end.
std::string EnemyBoard::sceneJson(const Board& board) {
    std::string rows;
    bool withHero = false;
    for (const std::string& row : board.rows) {
        rows += (rows.empty() ? "\"" : ", \"") + row + "\"";
        if (row.find('H') != std::string::npos) withHero = true;
    }
    // The origin is the tile of the first row, so its y is the row count less one: three rows give
    // [0, 2], and the last row lands on y = 0.
    const int top = static_cast<int>(board.rows.size()) - 1;
    std::string include = R"("prefabs/Managers.json")";
    std::string objects;
    // The player's override refers to "@Interface", so it goes in only together with the interface
    // prefab.
    if (withHero) {
        include += R"(, "prefabs/Interface.json", "prefabs/Gamepad.json")";
        objects = R"({"path": "Player", "components": {"PlayerController": {"interfaceAnimator": "@Interface"}}})";
    }
    // Without an 'H' the caller's objects open the list and take no comma before them.
    if (!board.objects.empty()) objects += (objects.empty() ? "" : ", ") + board.objects;
    std::string legend = R"("#": "prefabs/Wall.json", ".": null, "x": "prefabs/DeathTile.json",
        "H": {"prefab": "prefabs/Player.json", "name": "Player"},
        "b": {"prefab": "prefabs/EnemyRunning.json", "numbered": true, "parent": "Enemies"},
        "c": {"prefab": "prefabs/EnemyRunning.json", "numbered": true, "parent": "Enemies",
              "components": {"EnemyRunningController": {"RunningType": "Centaur"}}})";
    if (!board.legend.empty()) legend += ", " + board.legend;
    return R"({"scene": "EnemyBoard", "include": [)" + include + R"(], "map": {"origin": [0, )" +
           std::to_string(top) + R"(], "parents": [{"name": "Enemies", "tag": "Enemies"}], "rows": [)" + rows +
           R"(], "legend": {)" + legend + R"(}}, "objects": [)" + objects + "]}";
}

::testing::AssertionResult EnemyBoard::load(const Board& board) { return fixture.loadScene(sceneJson(board)); }

}  // namespace enemytest
