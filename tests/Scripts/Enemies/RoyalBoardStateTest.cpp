// RoyalBoardStateTest.cpp: what kings and the queen add to the board the level tools read: a recording that
// differs makes another board, a royal in the middle of an action keeps the board busy, and the solver, reading
// boards so, solves a small king board and replays what it found.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "Scripts/GameComponents.hpp"
#include "engine/EngineComponents.hpp"
#include "engine/core/Log.hpp"
#include "engine/headless/BoardState.hpp"
#include "engine/headless/Solver.hpp"
#include "tests/Scripts/Enemies/RoyalBoard.hpp"
#include "tests/support/AssetCopy.hpp"

namespace royaltest {
namespace {

namespace fs = std::filesystem;
using engine::Vector2;
using herotest::HeroBoard;
using sixrealms::KingController;
using sixrealms::KingState;
using sixrealms::QueenController;
using sixrealms::Royal;

std::uint64_t boardHash(HeroBoard& board) { return engine::readBoard(board.fixture.world, 0).hash; }

struct RecordingCase {
    const char* name;
    std::function<void(Royal&)> change;
};

/// Each case changes one thing of a saving royal, on a board where nothing else changes meanwhile (no frame
/// runs between the readings).
void expectEachChangeMakesAnotherBoard(HeroBoard& board, Royal& royal, const std::vector<RecordingCase>& cases) {
    const std::vector<Vector2> recording{Vector2::right(), Vector2::zero(), Vector2::up()};
    royal.Directions = recording;
    const KingState state = royal.State;
    const std::uint64_t before = boardHash(board);
    EXPECT_EQ(boardHash(board), before) << "the same board read twice";
    for (const RecordingCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(royal);
        EXPECT_NE(boardHash(board), before);
        royal.Directions = recording;
        royal.State = state;
        royal.IsSaving = true;
        royal.Sprite->flipX = false;
        EXPECT_EQ(boardHash(board), before) << "put back, it is the first board again";
    }
}

const std::vector<RecordingCase>& recordingCases() {
    static const std::vector<RecordingCase> cases{
        {"a left step for a right one", [](Royal& r) { r.Directions[0] = Vector2::left(); }},
        {"a step for a pause", [](Royal& r) { r.Directions[1] = Vector2::down(); }},
        {"the same actions in another order", [](Royal& r) { std::swap(r.Directions[0], r.Directions[1]); }},
        {"one pause more", [](Royal& r) { r.Directions.push_back(Vector2::zero()); }},
        {"the oldest action already replayed", [](Royal& r) { r.Directions.erase(r.Directions.begin()); }},
        {"no longer saving", [](Royal& r) { r.IsSaving = false; }},
        {"another state", [](Royal& r) { r.State = KingState::Unavaiable; }},
        {"facing left", [](Royal& r) { r.Sprite->flipX = true; }},
    };
    return cases;
}

TEST(RoyalBoardStateTest, TwoBoardsThatDifferOnlyInARoyalsRecordingAreTwoBoards) {
    {
        SCOPED_TRACE("king");
        HeroBoard board;
        ASSERT_TRUE(board.loadAndWait({.rows = {"#####", "#Z..#", "#####"}, .legend = royalLegend()}));
        ASSERT_EQ(board.king().State, KingState::Save);
        expectEachChangeMakesAnotherBoard(board, board.king(), recordingCases());
    }
    {
        SCOPED_TRACE("queen");
        HeroBoard board;
        ASSERT_TRUE(board.loadAndWait({.rows = {"#####", "#Y..#", "#####"}, .legend = royalLegend()}));
        QueenController& queen = board.fixture.component<QueenController>("Queen");
        ASSERT_EQ(queen.State, KingState::Save);
        expectEachChangeMakesAnotherBoard(board, queen, recordingCases());
    }
}

TEST(RoyalBoardStateTest, TheSameBoardPlayedTheSameWayIsTheSameBoardAndAWaitingKingIgnoresTheClock) {
    // Two loads, the same swipes at the same times: the hero steps on the king, who records the same actions.
    HeroBoard first;
    HeroBoard second;
    for (HeroBoard* board : {&first, &second}) {
        ASSERT_TRUE(board->loadAndWait({.rows = {"######", "#HK..#", "######"}, .legend = royalLegend()}));
        board->swipe(Vector2::right());
        board->settle();
        board->swipe(Vector2::right());
        board->settle();
        ASSERT_EQ(board->king().State, KingState::Save);
    }
    EXPECT_EQ(first.king().Directions, second.king().Directions);
    EXPECT_EQ(boardHash(first), boardHash(second));

    // Before the hero reaches him the king does nothing as time passes: the board stays the same board.
    HeroBoard waiting;
    ASSERT_TRUE(waiting.loadAndWait({.rows = {"######", "#H.K.#", "######"}, .legend = royalLegend()}));
    const std::uint64_t now = boardHash(waiting);
    waiting.fixture.seconds(1.0);
    ASSERT_EQ(waiting.king().State, KingState::Wait);
    EXPECT_EQ(boardHash(waiting), now);
    EXPECT_FALSE(engine::readBoard(waiting.fixture.world, 0).timed);
}

/// Frame by frame until the king is home again: his state and whether he kept the board busy.
struct Frame {
    KingState state;
    bool busy;
};

std::vector<Frame> framesUntilHome(HeroBoard& board, std::vector<Vector2> actions) {
    KingController& king = board.king();
    king.Directions = std::move(actions);
    std::vector<Frame> frames;
    bool left = false;
    for (int i = 0; i < 300 && !(left && king.State == KingState::Wait); ++i) {
        board.fixture.frames(1);
        left = left || king.State != KingState::Save;
        frames.push_back({king.State, king.boardBusy()});
    }
    return frames;
}

TEST(RoyalBoardStateTest, ARoyalKeepsTheBoardBusyWhileAnActionOrHisWayHomeRunsAndSettlesItBetweenTwoActions) {
    HeroBoard board;
    ASSERT_TRUE(board.load({.rows = {"######", "#Z...#", "######"}, .legend = royalLegend(2)}));
    const std::vector<Frame> frames = framesUntilHome(board, {Vector2::right(), Vector2::zero()});
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().state, KingState::Wait);
    EXPECT_FALSE(frames.back().busy);
    std::size_t settled = 0;
    for (const Frame& f : frames) {
        EXPECT_EQ(f.busy, f.state == KingState::Locked || f.state == KingState::Dead) << engine::enumName(f.state);
        if (f.state == KingState::Move) ++settled;
    }
    EXPECT_GE(settled, 1u) << "between his two actions the board is read once";

    // A death touch, felt before the next action: busy through the fading and the way home.
    HeroBoard deadly;
    ASSERT_TRUE(deadly.load({.rows = {"######", "#Ze..#", "######"}, .legend = royalLegend(2)}));
    const std::vector<Frame> dying = framesUntilHome(deadly, {Vector2::right(), Vector2::zero()});
    const auto dead =
        std::count_if(dying.begin(), dying.end(), [](const Frame& f) { return f.state == KingState::Dead; });
    EXPECT_GT(dead, 20) << "the hit lasts about a second and a half";
    for (const Frame& f : dying) {
        if (f.state == KingState::Dead) {
            EXPECT_TRUE(f.busy);
        }
    }
    EXPECT_EQ(positionOf(deadly.king()), Vector2(1.0f, 1.0f));
}

/// A copy of the shipped assets in which one level's scene is replaced by a small board.
class BoardAssets : public testsupport::AssetCopy {
public:
    BoardAssets(const std::string& scene, const std::string& json) : AssetCopy(SIXREALMS_ASSET_DIR, "royal-board") {
        write(this->scene(scene), json);
    }
};

/// The shipped levels' royals stay on the solver's list of pieces it does not search (their recordings of 32
/// actions are far past its budget); for this board the list is read without them.
class RoyalsSearched {
public:
    RoyalsSearched() : saved_(engine::boardRules()) {
        engine::BoardRules rules = saved_;
        rules.unmodelled = [all = saved_.unmodelled](const engine::World& world) {
            std::vector<std::string> pieces = all ? all(world) : std::vector<std::string>{};
            std::erase(pieces, "kings and queens");
            return pieces;
        };
        engine::setBoardRules(std::move(rules));
    }
    ~RoyalsSearched() { engine::setBoardRules(saved_); }
    RoyalsSearched(const RoyalsSearched&) = delete;
    RoyalsSearched& operator=(const RoyalsSearched&) = delete;

private:
    engine::BoardRules saved_;
};

/// The hero cannot pass the striped wall to the red button; the king, who records six actions, walks through it
/// onto the button and the gate below him slides away.
constexpr const char* kingBoardScene = "LevelDungeon_11_Scene";
constexpr const char* kingBoardJson = R"({"scene": "LevelDungeon_11_Scene",
    "include": ["prefabs/Managers.json", "prefabs/MainCamera.json", "prefabs/Gamepad.json",
                "prefabs/InterfaceLevel.json"],
    "map": {"origin": [0, 4], "rows": ["######", "#HKPr#", "##.###", "#C1###", "######"], "legend": {
        "#": "prefabs/DungeonWall.json", ".": "prefabs/DungeonFloor.json",
        "P": ["prefabs/DungeonFloor.json", "prefabs/PlayerWall.json"],
        "H": ["prefabs/DungeonFloor.json", {"prefab": "prefabs/Player.json", "name": "Player"}],
        "K": ["prefabs/DungeonFloor.json", "prefabs/RoyalTile.json",
              {"prefab": "prefabs/King.json", "name": "King",
               "components": {"KingController": {"fullDirectionsCount": 6}}}],
        "r": ["prefabs/DungeonFloor.json", {"prefab": "prefabs/ToggleButton.json",
              "components": {"ToggleButtonController": {"Color": "Red", "Region": "Dungeon"}}}],
        "1": ["prefabs/DungeonFloor.json", {"prefab": "prefabs/ToggleBlock.json",
              "components": {"ToggleBlockController": {"Color": "Red", "Region": "Dungeon", "EndPos": [-2, -2]}}}],
        "C": ["prefabs/DungeonFloor.json",
              {"prefab": "prefabs/Character.json", "name": "Richard", "position": [0.5, 0.5]}]}},
    "objects": [
        {"path": "Player", "components": {"PlayerController": {"interfaceAnimator": "@Interface"}}},
        {"path": "Richard", "components": {"CharacterController": {"Region": "Dungeon", "Character": "richard",
            "interfaceAnimator": "@Interface", "DialogLocalizationTable": "DungeonTable",
            "DialogLocalizationKey": "DUNGEON_DIALOG", "DialogLocalizationKeyWithMapID": true}}}]})";

TEST(RoyalBoardStateTest, TheSolverSolvesASmallKingBoard) {
    engine::registerEngineComponents();
    sixrealms::registerGameComponents();
    const BoardAssets assets(kingBoardScene, kingBoardJson);
    const RoyalsSearched searched;
    engine::SolveOptions options;
    options.run.assets = assets.root();
    options.run.scene = kingBoardScene;
    options.stateBudget = 2000;
    engine::SolveResult result;
    {
        const engine::LogCapture quiet;
        result = engine::solve(options);
    }
    // Solved means replayed from the level's load to its end: no state the king keeps was missing. (Leaving out
    // the frame of the clock's cycle, for one, makes it fail.)
    ASSERT_EQ(result.status, engine::SolveResult::Status::Solved) << result.error;
    // Onto the king, one step to record, a bump on the striped wall, back, and down through the gate to Richard.
    const std::vector<engine::BoardMove> expected{engine::BoardMove::Right, engine::BoardMove::Right,
                                                  engine::BoardMove::Right, engine::BoardMove::Left,
                                                  engine::BoardMove::Down,  engine::BoardMove::Down,
                                                  engine::BoardMove::Left};
    EXPECT_EQ(result.moves, expected);
}

}  // namespace
}  // namespace royaltest
