// RoyalBoardStateTest.cpp: what kings and the queen add to the board the level tools read: a recording that
// differs makes another board, a royal away from his tile acts as time passes (the hero stays free) and how long
// his action has run is part of the board, and the solver, reading boards so, solves a small king board and
// replays what it found.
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
        {"a step for a pause", [](Royal& r) { r.Directions[1] = Vector2::right(); }},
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

/// Frame by frame until the king is home again: his state and what he tells the level tools.
struct Frame {
    KingState state;
    bool busy;
    bool timed;
    bool countingDown;
    /// Between two actions, a pause comes next.
    bool pauseNext;
    Vector2 position;
};

std::vector<Frame> framesUntilHome(HeroBoard& board, std::vector<Vector2> actions) {
    KingController& king = board.king();
    king.Directions = std::move(actions);
    std::vector<Frame> frames;
    bool left = false;
    for (int i = 0; i < 300 && !(left && king.State == KingState::Wait); ++i) {
        board.fixture.frames(1);
        left = left || king.State != KingState::Save;
        const bool pauseNext = king.State == KingState::Move && !king.Directions.empty() &&
                               king.Directions.front() == Vector2::zero();
        frames.push_back(
            {king.State, king.boardBusy(), king.boardTimed(), king.boardCountingDown(), pauseNext, positionOf(king)});
    }
    return frames;
}

void expectABusyRunThatCountsDown(const std::vector<Frame>& frames) {
    for (const Frame& f : frames) {
        SCOPED_TRACE(engine::enumName(f.state));
        // His run ends by itself: the board is read once it is over, as after a slide.
        EXPECT_EQ(f.busy, f.state == KingState::Move || f.state == KingState::Locked || f.state == KingState::Dead);
        // The hero stands on the king's tile throughout: back home in `Wait`, the king saves again on the next
        // frame, which is as good as saving.
        EXPECT_EQ(f.timed, f.state != KingState::Unavaiable);
        // Only before a step is there a moment to choose: a pause or the end of the run is only counted down to.
        EXPECT_EQ(f.countingDown, f.state == KingState::Save || f.state == KingState::Locked ||
                                      f.state == KingState::Dead || f.state == KingState::Wait || f.pauseNext);
    }
}

/// The king's tile, frame by frame, from the load until he is home again.
std::vector<Vector2> walkUntilHome(std::vector<Vector2> actions) {
    HeroBoard board;
    EXPECT_TRUE(board.load({.rows = {"######", "#Z...#", "######"}, .legend = royalLegend(3)}));
    std::vector<Vector2> walk;
    for (const Frame& frame : framesUntilHome(board, std::move(actions))) walk.push_back(frame.position);
    return walk;
}

struct AsPlayedCase {
    const char* name;
    std::vector<Vector2> recording;
    std::vector<Vector2> asPlayed;
};

TEST(RoyalBoardStateTest, AStepBoundToMeetAWallPlaysAsAPauseAndReadsAsOne) {
    // Played: the king's walk is the same, frame by frame.
    const Vector2 o = Vector2::zero();
    const std::vector<Vector2> bumping = walkUntilHome({Vector2::right(), Vector2::up(), Vector2::right()});
    ASSERT_GT(bumping.size(), 10u);
    EXPECT_EQ(bumping, walkUntilHome({Vector2::right(), o, Vector2::right()}));
    EXPECT_NE(bumping, walkUntilHome({Vector2::right(), Vector2::right(), o})) << "the order still counts";

    // Read: the same board, where the wall is certain whatever else stands in the king's way then. A block may
    // be there when his step comes, or broken: past one he may stand on either tile.
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait(
        {.rows = {"######", "#Z.B.#", "##.###", "######"}, .legend = royalLegend()}));
    KingController& king = board.king();
    ASSERT_EQ(king.State, KingState::Save);
    const Vector2 r = Vector2::right();
    const Vector2 d = Vector2::down();
    const Vector2 u = Vector2::up();
    const std::vector<AsPlayedCase> cases{
        {"into the walls around his tile", {u, Vector2::left(), d, r}, {o, o, o, r}},
        {"up after a step onto a free tile", {r, u}, {r, o}},
        {"down the gap, then down into the wall below it", {r, d, d}, {r, d, o}},
        {"up after the block: a wall from both tiles", {r, r, u}, {r, r, o}},
        {"down after the block: the gap from one tile, a wall from the other", {r, r, d}, {r, r, d}},
    };
    for (const AsPlayedCase& c : cases) {
        SCOPED_TRACE(c.name);
        king.Directions = c.recording;
        EXPECT_EQ(king.actionsAsPlayed(), c.asPlayed);
        const std::uint64_t recorded = boardHash(board);
        king.Directions = c.asPlayed;
        EXPECT_EQ(boardHash(board), recorded);
    }

    // A row open to the right: looking ahead he meets nothing there, and a step that way may be refused. Three
    // steps right may leave him below the gap, where up is no wall.
    HeroBoard open;
    ASSERT_TRUE(open.loadAndWait({.rows = {"###.#", "#Z...", "#####"}, .legend = royalLegend()}));
    KingController& edge = open.king();
    ASSERT_EQ(edge.State, KingState::Save);
    edge.Directions = {r, r, r, u};
    EXPECT_EQ(edge.actionsAsPlayed(), edge.Directions);
}

TEST(RoyalBoardStateTest, AKingsRunKeepsTheBoardBusyUntilHeIsHomeAndCountsDownToEachStep) {
    HeroBoard board;
    ASSERT_TRUE(board.load({.rows = {"######", "#Z...#", "######"}, .legend = royalLegend(2)}));
    const std::vector<Frame> frames =
        framesUntilHome(board, {Vector2::zero(), Vector2::right(), Vector2::zero(), Vector2::left()});
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().state, KingState::Wait);
    EXPECT_FALSE(frames.back().busy);
    expectABusyRunThatCountsDown(frames);
    const auto beforeStep = std::count_if(frames.begin(), frames.end(), [](const Frame& f) {
        return f.state == KingState::Move && !f.countingDown;
    });
    const auto beforePause = std::count_if(frames.begin(), frames.end(), [](const Frame& f) { return f.pauseNext; });
    EXPECT_GE(beforeStep, 2) << "a moment before each of his two steps";
    EXPECT_GE(beforePause, 1) << "and none before his pause";

    // A death touch, felt before the next action: the hit and the way home count down too.
    HeroBoard deadly;
    ASSERT_TRUE(deadly.load({.rows = {"######", "#Ze..#", "######"}, .legend = royalLegend(2)}));
    const std::vector<Frame> dying = framesUntilHome(deadly, {Vector2::right(), Vector2::zero()});
    const auto dead =
        std::count_if(dying.begin(), dying.end(), [](const Frame& f) { return f.state == KingState::Dead; });
    EXPECT_GT(dead, 20) << "the hit lasts about a second and a half";
    expectABusyRunThatCountsDown(dying);
    EXPECT_EQ(positionOf(deadly.king()), Vector2(1.0f, 1.0f));
}

struct WalkingQueenCase {
    const char* name;
    std::vector<Vector2> directions;
    bool countingDown;
};

TEST(RoyalBoardStateTest, AWalkingQueenLeavesTheHeroFreeAndCountsDownThroughThePausesSheReplaysNext) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait({.rows = {"#####", "#Y..#", "#####"}, .legend = royalLegend()}));
    QueenController& queen = board.fixture.component<QueenController>("Queen");
    const Vector2 o = Vector2::zero();
    const std::vector<WalkingQueenCase> cases{
        {"a step next", {Vector2::right(), o}, false},
        {"pauses, then a step", {o, o, Vector2::left()}, true},
        {"pauses only: she trades them for those the hero adds while he waits", {o, o, o}, true},
        {"nothing left", {}, false},
    };
    for (const WalkingQueenCase& c : cases) {
        SCOPED_TRACE(c.name);
        queen.State = KingState::Move;
        queen.IsSaving = true;
        queen.Directions = c.directions;
        EXPECT_EQ(queen.boardCountingDown(), c.countingDown);
        // Her walk never ends by itself: the hero acts beside her, and the board is timed, never busy.
        EXPECT_FALSE(queen.boardBusy());
        EXPECT_TRUE(queen.boardTimed());
    }
}

/// The king replays a pause, then a step: the number of frames his action has run is part of the board.
struct InAction {
    std::uint64_t hash;
    Vector2 position;
    std::size_t left;
};

InAction kingInAction(int framesIntoAction, int framesAfter) {
    HeroBoard board;
    EXPECT_TRUE(board.load({.rows = {"######", "#Z...#", "######"}, .legend = royalLegend(2)}));
    KingController& king = board.king();
    king.Directions = {Vector2::zero(), Vector2::right()};
    EXPECT_TRUE(runUntil(board.fixture, [&] { return king.State == KingState::Locked; }));
    board.fixture.frames(framesIntoAction);
    InAction now{boardHash(board), {}, 0};
    board.fixture.frames(framesAfter);
    now.position = positionOf(king);
    now.left = king.Directions.size();
    return now;
}

TEST(RoyalBoardStateTest, HowLongTheRoyalsActionHasRunTellsBoardsApartThatPlayOnDifferently) {
    // One frame and four frames into his pause the king stands on the same tile, at the same place of the
    // clock's cycle, with the same actions left: only how long his pause has run tells the two boards apart, and
    // three frames later the one further in has started his step while the other still stands.
    const InAction early = kingInAction(1, 3);
    const InAction late = kingInAction(4, 3);
    EXPECT_NE(early.hash, late.hash);
    EXPECT_EQ(early.position, Vector2(1.0f, 1.0f));
    EXPECT_EQ(early.left, 2u);
    EXPECT_EQ(late.left, 1u);
    EXPECT_GT(late.position.x, 1.0f);
    // The same history is the same board, and plays the same.
    const InAction again = kingInAction(4, 3);
    EXPECT_EQ(again.hash, late.hash);
    EXPECT_EQ(again.position, late.position);
    EXPECT_EQ(again.left, late.left);
}

/// A copy of the shipped assets in which one level's scene is replaced by a small board.
class BoardAssets : public testsupport::AssetCopy {
public:
    BoardAssets(const std::string& scene, const std::string& json) : AssetCopy(SIXREALMS_ASSET_DIR, "royal-board") {
        write(this->scene(scene), json);
    }
};

/// A king board of the shipped level 11's kind: the rows, with the king recording `fullCount` actions, and the
/// legend's other entries. It borrows that level's name, so that it loads where the level would.
constexpr const char* kingBoardScene = "LevelDungeon_11_Scene";
std::string kingBoardJson(const std::string& rows, int fullCount, const std::string& legend = "") {
    return R"({"scene": "LevelDungeon_11_Scene",
    "include": ["prefabs/Managers.json", "prefabs/MainCamera.json", "prefabs/Gamepad.json",
                "prefabs/InterfaceLevel.json"],
    "map": {"origin": [0, 4], "rows": )" + rows + R"(, "legend": {)" + legend + R"(
        "#": "prefabs/DungeonWall.json", ".": "prefabs/DungeonFloor.json",
        "H": ["prefabs/DungeonFloor.json", {"prefab": "prefabs/Player.json", "name": "Player"}],
        "K": ["prefabs/DungeonFloor.json", "prefabs/RoyalTile.json",
              {"prefab": "prefabs/King.json", "name": "King",
               "components": {"KingController": {"fullDirectionsCount": )" + std::to_string(fullCount) + R"(}}}],
        "C": ["prefabs/DungeonFloor.json",
              {"prefab": "prefabs/Character.json", "name": "Richard", "position": [0.5, 0.5]}]}},
    "objects": [
        {"path": "Player", "components": {"PlayerController": {"interfaceAnimator": "@Interface"}}},
        {"path": "Richard", "components": {"CharacterController": {"Region": "Dungeon", "Character": "richard",
            "interfaceAnimator": "@Interface", "DialogLocalizationTable": "DungeonTable",
            "DialogLocalizationKey": "DUNGEON_DIALOG", "DialogLocalizationKeyWithMapID": true}}}]})";
}

/// The hero cannot pass the striped wall to the red button; the king, who records six actions, walks through it
/// onto the button and the gate below him slides away.
const std::string kingBoard = kingBoardJson(R"(["######", "#HKPr#", "##.###", "#C1###", "######"])", 6, R"(
        "P": ["prefabs/DungeonFloor.json", "prefabs/PlayerWall.json"],
        "r": ["prefabs/DungeonFloor.json", {"prefab": "prefabs/ToggleButton.json",
              "components": {"ToggleButtonController": {"Color": "Red", "Region": "Dungeon"}}}],
        "1": ["prefabs/DungeonFloor.json", {"prefab": "prefabs/ToggleBlock.json",
              "components": {"ToggleBlockController": {"Color": "Red", "Region": "Dungeon", "EndPos": [-2, -2]}}}],)");

/// The solver on one of these boards, with the royals searched, the small budget of these boards and quiet logs.
engine::SolveOptions kingBoardOptions(const BoardAssets& assets) {
    engine::SolveOptions options;
    options.run.assets = assets.root();
    options.run.scene = kingBoardScene;
    options.stateBudget = 2000;
    return options;
}

engine::SolveResult solveQuietly(const engine::SolveOptions& options) {
    engine::registerEngineComponents();
    sixrealms::registerGameComponents();
    const engine::LogCapture quiet;
    return engine::solve(options);
}

TEST(RoyalBoardStateTest, TheSolverSolvesASmallKingBoard) {
    const BoardAssets assets(kingBoardScene, kingBoard);
    engine::SolveOptions options = kingBoardOptions(assets);
    options.enoughSwipes = 7;
    const engine::SolveResult result = solveQuietly(options);
    // Solved means replayed from the level's load to its end: no state the king keeps was missing. (Leaving out
    // the frame of the clock's cycle, for one, makes it fail.)
    ASSERT_EQ(result.status, engine::SolveResult::Status::Solved) << result.error;
    // A side-step down past the wall below the hero crosses the king's tile and saves him; two bumps on the
    // striped wall fill his six entries with the pauses between. His run, settled at once as nothing else moves
    // (no wait needed), walks through the striped wall onto the button and the gate slides away; the hero goes
    // down and left to Richard.
    const std::vector<engine::BoardMove> expected{engine::BoardMove::Down, engine::BoardMove::Right,
                                                  engine::BoardMove::Right, engine::BoardMove::Down,
                                                  engine::BoardMove::Left};
    EXPECT_EQ(result.moves, expected);
}

/// The same with the queen, who records for good: saved by the side-step, she records the two bumps on the
/// striped wall and the hero's next step, walks through the wall onto the button while he goes on, and replays
/// behind him for as long as the level lasts.
const std::string queenBoard = kingBoardJson(R"(["######", "#HqPr#", "##.###", "#C1###", "######"])", 3, R"(
        "q": ["prefabs/DungeonFloor.json", "prefabs/RoyalTile.json",
              {"prefab": "prefabs/Queen.json", "name": "Queen", "components": {"QueenController": {"fullDirectionsCount": 3}}}],
        "P": ["prefabs/DungeonFloor.json", "prefabs/PlayerWall.json"],
        "r": ["prefabs/DungeonFloor.json", {"prefab": "prefabs/ToggleButton.json",
              "components": {"ToggleButtonController": {"Color": "Red", "Region": "Dungeon"}}}],
        "1": ["prefabs/DungeonFloor.json", {"prefab": "prefabs/ToggleBlock.json",
              "components": {"ToggleBlockController": {"Color": "Red", "Region": "Dungeon", "EndPos": [-2, -2]}}}],)");

TEST(RoyalBoardStateTest, TheSolverSolvesASmallQueenBoard) {
    const BoardAssets assets(kingBoardScene, queenBoard);
    engine::SolveOptions options = kingBoardOptions(assets);
    options.enoughSwipes = 7;
    options.stateBudget = 5000;
    const engine::SolveResult result = solveQuietly(options);
    // Solved means replayed from the level's load to its end. While she replays pauses only, a wait runs on
    // until something else acts: read at every pause she trades for one of his, this board takes far more.
    ASSERT_EQ(result.status, engine::SolveResult::Status::Solved) << result.error;
    EXPECT_LE(result.swipes(), 6u);
}

/// A king beside the hero and Richard walled off: no way to the exit.
const std::string walledKingBoard = kingBoardJson(R"(["#####", "#HK.#", "#####", "#C###", "#####"])", 1);

TEST(RoyalBoardStateTest, ABoardWhoseRecordingFilledWhileTheSearchWaitedIsNeverClaimedUnsolvable) {
    const BoardAssets assets(kingBoardScene, walledKingBoard);
    const engine::SolveOptions options = kingBoardOptions(assets);
    const engine::SolveResult result = solveQuietly(options);
    // Every state the search can reach is explored, yet its waits ran through the moments the recording filled
    // in: it has not seen the whole board, and says only that it found nothing.
    EXPECT_EQ(result.status, engine::SolveResult::Status::OutOfBudget) << result.error;
    EXPECT_LT(result.explored, options.stateBudget);
    EXPECT_FALSE(result.complete);
    EXPECT_TRUE(result.timed);
}


TEST(RoyalBoardStateTest, TheSwipesLeftTheGameCountsNeverExceedThoseASolutionStillTakes) {
    const BoardAssets assets(kingBoardScene, kingBoard);
    engine::SolveOptions options = kingBoardOptions(assets);
    const engine::SolveResult result = solveQuietly(options);
    ASSERT_EQ(result.status, engine::SolveResult::Status::Solved) << result.error;
    ASSERT_TRUE(engine::boardRules().swipesLeft);

    // Along the solution, from the load to the last swipe, the bound stays at or below the swipes still to come
    // (a side-step down past the wall is one swipe, though it moves the hero two tiles).
    const engine::ScratchFolder scratch("royal-bound");
    std::string error;
    const std::unique_ptr<engine::BoardRun> board = engine::BoardRun::open(options.run, {}, scratch.path(), error);
    ASSERT_TRUE(board) << error;
    board->settle();
    std::size_t still = static_cast<std::size_t>(std::count_if(
        result.moves.begin(), result.moves.end(), [&](engine::BoardMove m) { return board->presses(m); }));
    std::vector<int> bounds;
    for (const engine::BoardMove move : result.moves) {
        const std::optional<int> left = engine::boardRules().swipesLeft(board->session().world());
        ASSERT_TRUE(left.has_value());
        EXPECT_LE(static_cast<std::size_t>(*left), still) << engine::boardMoveName(move);
        bounds.push_back(*left);
        if (board->presses(move)) --still;
        board->play(move);
    }
    EXPECT_GT(bounds.front(), 0);

    // Asked for a solution of two swipes, which none is, the search leaves aside the boards too far from Richard
    // and claims nothing: not that the level cannot be solved, only that it found no solution so short.
    options.enoughSwipes = 2;
    const engine::SolveResult tooShort = solveQuietly(options);
    EXPECT_EQ(tooShort.status, engine::SolveResult::Status::OutOfBudget) << tooShort.error;
    EXPECT_FALSE(tooShort.complete);
    EXPECT_LT(tooShort.explored, result.explored);

    // Walled off from Richard, the hero has no way at all: the game tells no bound.
    const BoardAssets walled(kingBoardScene, walledKingBoard);
    engine::RunOptions run = options.run;
    run.assets = walled.root();
    const std::unique_ptr<engine::BoardRun> closed = engine::BoardRun::open(run, {}, scratch.path(), error);
    ASSERT_TRUE(closed) << error;
    closed->settle();
    EXPECT_FALSE(engine::boardRules().swipesLeft(closed->session().world()).has_value());
}

}  // namespace
}  // namespace royaltest
