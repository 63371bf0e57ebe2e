// HeroBoard.cpp: writing a drawn board as a scene file, and the hero's events as a test sees them.
#include "tests/Scripts/Player/HeroBoard.hpp"

namespace herotest {

// Builds the scene by joining text, without escaping: rows must not contain quotes or backslashes,
// and the legend and objects parts must be valid JSON members without a leading comma.
std::string HeroBoard::sceneJson(const Board& board) {
    std::string rows;
    for (const std::string& row : board.rows) rows += (rows.empty() ? "\"" : ", \"") + row + "\"";
    // The map's origin is its top row, so a board of 4 rows starts at y = 3 and its bottom row
    // lands on y = 0.
    const int top = static_cast<int>(board.rows.size()) - 1;
    std::string include = R"("prefabs/Managers.json", "prefabs/Interface.json")";
    if (board.withPad) include += R"(, "prefabs/Gamepad.json")";
    // Adds to the hero that the H in the rows places under the name Player, so a board needs an H.
    std::string objects = R"({"path": "Player", "components": {"PlayerController": {"interfaceAnimator": "@Interface"}}})";
    if (board.withSavingKing) {
        objects += R"(, {"name": "King", "tag": "King", "components": {"KingController": {"IsSaving": true}}})";
    }
    if (!board.objects.empty()) objects += ", " + board.objects;
    std::string legend = R"("#": "prefabs/Wall.json", ".": null, "J": "prefabs/Jumper.json",
        "x": "prefabs/DeathTile.json", "P": "prefabs/PlayerWall.json",
        "H": {"prefab": "prefabs/Player.json", "name": "Player"})";
    if (!board.legend.empty()) legend += ", " + board.legend;
    // The parents member is left out when none are given, as an empty value would break the JSON.
    return R"({"scene": "HeroBoard", "include": [)" + include + R"(], "map": {"origin": [0, )" +
           std::to_string(top) + "], " + (board.mapParents.empty() ? "" : R"("parents": )" + board.mapParents + ", ") +
           R"("rows": [)" + rows + R"(], "legend": {)" + legend + R"(}}, "objects": [)" +
           objects + "]}";
}

::testing::AssertionResult HeroBoard::load(const Board& board) {
    ::testing::AssertionResult loaded = fixture.loadScene(sceneJson(board));
    // Only after a successful load, because the hero has to exist to be subscribed to.
    if (loaded) subscribeToHero();
    return loaded;
}

::testing::AssertionResult HeroBoard::loadAndWait(const Board& board) {
    ::testing::AssertionResult loaded = load(board);
    if (!loaded) return loaded;
    fixture.seconds(loadingTime);
    if (hero().State != sixrealms::PlayerState::Avaiable) {
        return ::testing::AssertionFailure() << "the hero is not ready after loading: " << engine::enumName(hero().State);
    }
    // Drops what start-up raised, so a test sees only the events of its own moves. load on its own
    // does not clear them.
    events.clear();
    return ::testing::AssertionSuccess();
}

void HeroBoard::subscribeToHero() {
    sixrealms::PlayerController& h = hero();
    // Captured by value in the handlers below, because this local is gone by the time they run.
    auto clock = [this] { return fixture.world.clock().time(); };
    h.StartMove.subscribe([this, clock](engine::Object*, const sixrealms::MoveEventArgs& e) {
        events.push_back({"StartMove", e, clock()});
    });
    h.StartFollow.subscribe([this, clock](engine::Object*, const sixrealms::MoveEventArgs& e) {
        events.push_back({"StartFollow", e, clock()});
    });
    // End events carry no move, so the record gets empty arguments to keep one type for all four
    // events.
    h.EndMove.subscribe([this, clock](engine::Object*) {
        events.push_back({"EndMove", sixrealms::MoveEventArgs(std::nullopt), clock()});
    });
    h.EndFollow.subscribe([this, clock](engine::Object*) {
        events.push_back({"EndFollow", sixrealms::MoveEventArgs(std::nullopt), clock()});
    });
}

void HeroBoard::pressAndDrag(engine::Vector2 direction) {
    fixture.pointerDown(padCentre);
    // Swiping up, for example, drags from (960, 540) to (960, 740).
    fixture.pointerMove(padCentre + direction * swipeLength);
}

// Lifts at the pad's centre, wherever the drag ended.
void HeroBoard::release() { fixture.pointerUp(padCentre); }

void HeroBoard::swipe(engine::Vector2 direction) {
    pressAndDrag(direction);
    release();
}

// Returns copies in the order the events came, so the result stays valid when events is cleared.
std::vector<HeroBoard::EventRecord> HeroBoard::eventsNamed(const std::string& name) const {
    std::vector<EventRecord> out;
    for (const EventRecord& e : events) {
        if (e.name == name) out.push_back(e);
    }
    return out;
}

}  // namespace herotest
