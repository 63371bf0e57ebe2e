// EnemyRunningControllerTest.cpp: boars and centaurs: the start-up hold, the step-or-turn decision by its two
// tables, what a turn costs, the tile times, the carrying platform, and the hero they kill.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Scripts/Enemies/EnemyRunningController.hpp"
#include "Scripts/Player/PlayerController.hpp"
#include "Scripts/Scenes/MovementManager.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/scene/World.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "tests/Scripts/Enemies/EnemyBoard.hpp"

namespace sixrealms {
namespace {

using engine::Vector2;
using enemytest::Board;
using enemytest::EnemyBoard;

// Runs boars and centaurs on small character maps and checks what their controller does step by
// step. A test loads a board, lets the start-up hold pass, steps until the runner is between
// moves, then advances single physics steps and compares heading, position and the planned tile
// move. The moving flag is the hinge: it is also up during the hold, so waiting for it to drop is
// what brings a test to a decision point. Platform tests also go through the shared
// MovementManager instance, where registering a platform is what makes it count as moving.
constexpr const char* runner = "Enemies/EnemyRunning1";
constexpr double holdTime = 1.0;

// Builds one legend entry, without outer braces, that maps a map character to a runner with a
// chosen heading and type. For "r" and {0, 1} it yields the key "r" with a CurrentDirection of
// [0.000000, 1.000000], so a case can start a runner in a direction of its own.
std::string heading(const char* character, Vector2 direction, const char* type = "Boar") {
    return std::string(R"(")") + character + R"(": {"prefab": "prefabs/EnemyRunning.json", "numbered": true,
        "name": "EnemyRunning", "parent": "Enemies", "components": {"EnemyRunningController": {"RunningType": ")" +
           type + R"(", "CurrentDirection": [)" + std::to_string(direction.x) + ", " + std::to_string(direction.y) +
           "]}}}";
}

/// Loads a board and waits out the start-up hold.
struct RunnerBoard : EnemyBoard {
    // The load is checked with EXPECT because gtest's ASSERT macros return from the function and
    // cannot be used in a constructor. A failed load therefore does not stop the lines below it.
    explicit RunnerBoard(const Board& board) {
        EXPECT_TRUE(load(board));
        runner_ = &component<EnemyRunningController>(runner);
        // The moving flag can still be up when this returns, because of the hold or a first move,
        // so tests call untilDeciding() before they count steps.
        fixture.seconds(holdTime);
    }
    /// Found once: a platform may become its parent.
    EnemyRunningController& enemy() { return *runner_; }
    // Kept as a pointer because the lookup goes by the path under "Enemies", which no longer fits
    // once the runner hangs below a platform.
    EnemyRunningController* runner_ = nullptr;
    /// Steps until the runner stands still and decides, without moving it.
    void untilDeciding() {
        // Stops right after the flag drops, so the next physics step a test takes is the one in
        // which the runner turns or starts a move.
        EXPECT_TRUE(stepUntil([this] { return !enemy().isMovingAnimationStarted(); }));
    }
};

// The flag reads true both during the hold and in the first move, so the position is what tells
// them apart: still (1, 1) at 0.95 s, beyond x = 1 at 1.05 s.
TEST(EnemyRunningControllerTest, TheStartUpHoldKeepsTheRunnerStillForOneSecond) {
    EnemyBoard board;
    ASSERT_TRUE(board.load({{"######", "#b...#", "######"}}));
    auto& enemy = board.component<EnemyRunningController>(runner);
    board.fixture.seconds(0.95);
    EXPECT_EQ(enemy.position(), Vector2(1, 1));
    EXPECT_TRUE(enemy.isMovingAnimationStarted());
    board.fixture.seconds(0.1);
    EXPECT_TRUE(enemy.isMovingAnimationStarted());  // the first move has started
    EXPECT_GT(enemy.position().x, 1.0f);
    EXPECT_TRUE(enemy.animation()->enabled());
}

// Rows are listed from the top, so the row above 'r' is the higher y. In the first case 'r' is at
// (2, 2) with a wall at (3, 2) and open tiles at (2, 3) and (2, 1); two open sides give no single
// way to turn, so it reverses to (-1, 0). With just (2, 3) open it turns up instead.
TEST(EnemyRunningControllerTest, AtAWallTheRunnerTurnsIntoTheOneOpenSideOrReverses) {
    struct Case {
        const char* label;
        std::vector<std::string> rows;
        Vector2 heading;
        Vector2 turnedTo;
        bool flippedAfterTurn;
    };
    // The runner 'r' stands against a wall ahead of it.
    const Case cases[] = {
        {"horizontal, both sides open: reverses and turns the sprite", {"#####", "##.##", "#.r##", "##.##", "#####"},
         {1, 0}, {-1, 0}, true},
        {"horizontal, both sides shut: reverses and turns the sprite", {"#####", "#####", "#.r##", "#####", "#####"},
         {1, 0}, {-1, 0}, true},
        {"horizontal, only up open: turns up, the sprite stays", {"#####", "##.##", "#.r##", "#####", "#####"},
         {1, 0}, {0, 1}, false},
        {"horizontal, only down open: turns down", {"#####", "#####", "#.r##", "##.##", "#####"}, {1, 0}, {0, -1},
         false},
        {"vertical, both sides open: reverses, the sprite stays", {"#####", "#####", "#.r.#", "##.##", "#####"},
         {0, 1}, {0, -1}, false},
        {"vertical, only left open: turns left and the sprite turns", {"#####", "#####", "#.r##", "##.##", "#####"},
         {0, 1}, {-1, 0}, true},
        {"vertical, only right open: turns right", {"#####", "#####", "##r.#", "##.##", "#####"}, {0, 1}, {1, 0},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RunnerBoard board({c.rows, heading("r", c.heading)});
        EnemyRunningController& enemy = board.enemy();
        const Vector2 start = enemy.position();
        board.untilDeciding();
        // Three steps are enough, since the runner already stands at its wall and has no tile to
        // cross before it turns.
        ASSERT_TRUE(board.stepUntil([&] { return enemy.CurrentDirection != c.heading; }, 3));
        EXPECT_EQ(enemy.CurrentDirection, c.turnedTo);
        EXPECT_EQ(enemy.position(), start);
        // Read after the heading has changed, so the two checks below show that the sprite follows
        // later: unchanged 0.2 s after the turn, settled by 0.3 s.
        const bool flippedBefore = enemy.sprite()->flipX;
        board.fixture.seconds(0.2);
        EXPECT_EQ(enemy.sprite()->flipX, flippedBefore) << "the flip waits 0.25 s";
        board.fixture.seconds(0.1);
        EXPECT_EQ(enemy.sprite()->flipX, c.flippedAfterTurn);
    }
}

// With walls on all four sides each decision meets the wall table again. Both sides are shut, so
// the heading swaps between right and left, y stays 0 and no move starts.
TEST(EnemyRunningControllerTest, AnEnclosedRunnerReversesOnEveryStepAndNeverMoves) {
    RunnerBoard board({{"###", "#b#", "###"}});
    EnemyRunningController& enemy = board.enemy();
    board.untilDeciding();
    int reversals = 0;
    for (int step = 0; step < 12; ++step) {
        const Vector2 before = enemy.CurrentDirection;
        board.fixture.physicsStep();
        if (enemy.CurrentDirection.x == -before.x) ++reversals;
        EXPECT_EQ(enemy.CurrentDirection.y, 0.0f);
        EXPECT_FALSE(enemy.isMovingAnimationStarted());
    }
    // Leaves room for two of the twelve steps to pass without a swap.
    EXPECT_GE(reversals, 10);
    EXPECT_EQ(enemy.position(), Vector2(1, 1));
}

// The boar at (2, 1) faces a wall at (3, 1) and has (2, 2) as its one open side. The first step
// changes the heading to up, and the second starts the move to (2, 2).
TEST(EnemyRunningControllerTest, ATurnCostsOnePhysicsStepAndTheNextStepMoves) {
    RunnerBoard board({{"#####", "##.##", "#.b##", "#####"}});
    EnemyRunningController& enemy = board.enemy();
    board.untilDeciding();
    ASSERT_EQ(enemy.CurrentDirection, Vector2(1, 0));
    board.fixture.physicsStep();
    EXPECT_EQ(enemy.CurrentDirection, Vector2(0, 1));
    EXPECT_FALSE(enemy.isMovingAnimationStarted()) << "the turn and the move never share a step";
    board.fixture.physicsStep();
    EXPECT_TRUE(enemy.isMovingAnimationStarted());
    EXPECT_EQ(enemy.currentStep().end, Vector2(2, 2));
}

TEST(EnemyRunningControllerTest, BoarsAndCentaursCrossATileInTheirOwnTime) {
    struct Case {
        const char* type;
        float seconds;
    };
    for (const Case c : {Case{"Boar", 0.3f}, Case{"Centaur", 0.075f}}) {
        SCOPED_TRACE(c.type);
        RunnerBoard board({{"##########", "#r.......#", "##########"}, heading("r", {1, 0}, c.type)});
        EnemyRunningController& enemy = board.enemy();
        EXPECT_FLOAT_EQ(enemy.moveTime(), c.seconds);
        board.untilDeciding();
        // Read here rather than taken from the map, because the runner may already have crossed a
        // tile since the hold.
        const float x = enemy.position().x;
        board.fixture.physicsStep();  // the move starts
        ASSERT_TRUE(enemy.isMovingAnimationStarted());
        // Taken after the step that starts the move, so the measured time can fall a little short
        // of the tile time. A boar passes between 0.279 and 0.35 s, a centaur between 0.054 and
        // 0.125 s.
        const double started = board.fixture.world.clock().time();
        ASSERT_TRUE(board.stepUntil([&] { return !enemy.isMovingAnimationStarted(); }));
        const double took = board.fixture.world.clock().time() - started;
        EXPECT_EQ(enemy.position(), Vector2(x + 1, 1));
        // The glide counts the frame it starts in.
        EXPECT_GE(took, c.seconds - 0.021);
        EXPECT_LT(took, c.seconds + 0.05);
        board.fixture.physicsStep();
        EXPECT_TRUE(enemy.isMovingAnimationStarted()) << "the next move starts at the first step after";
    }
}

TEST(EnemyRunningControllerTest, APlatformThatStartsMidMoveEndsTheTileAtATimeOfItsOwn) {
    struct Case {
        const char* type;
        /// Seconds into the move when the platform starts.
        double platformAfter;
    };
    for (const Case c : {Case{"Boar", 0.1}, Case{"Centaur", 0.02}, Case{"Boar", 0.2}}) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.platformAfter));
        RunnerBoard board({{"##########", "#r.......#", "##########"}, heading("r", {1, 0}, c.type),
                           R"({"name": "Platform"})"});
        EnemyRunningController& enemy = board.enemy();
        engine::GameObject& platform = board.object("Platform");
        // Being a child of the platform ties the runner to it, but the platform is not yet in
        // motion, so the move below starts as usual.
        enemy.gameObject().setParent(&platform);
        board.untilDeciding();
        board.fixture.physicsStep();
        ASSERT_TRUE(enemy.isMovingAnimationStarted());
        const double started = board.fixture.world.clock().time();
        // Saved before the platform starts, to show that being carried changes when the tile ends
        // and not where.
        const Vector2 end = enemy.currentStep().end;
        while (board.fixture.world.clock().time() - started < c.platformAfter) board.fixture.physicsStep();
        const float xWhenCarried = enemy.position().x;
        // The platform object itself stays where it is; registering it is enough to put the runner
        // into its carried state.
        MovementManager::Instance->addPlatformInMotion(platform);
        ASSERT_TRUE(board.stepUntil([&] { return !enemy.isMovingAnimationStarted(); }));
        const double took = board.fixture.world.clock().time() - started;
        EXPECT_EQ(enemy.position(), end);
        // Once 0.15 s have passed (at once if more has), whatever the runner's own tile time.
        EXPECT_GE(took, std::max(0.15, c.platformAfter) - 0.021);
        EXPECT_LT(took, std::max(0.15, c.platformAfter) + 0.05);
        // Limited to a boar caught before the mark, which still has more than 0.4 of a tile to go
        // and so covers the rest in a jump.
        if (std::string(c.type) == "Boar" && c.platformAfter < 0.15) {
            EXPECT_LT(xWhenCarried, end.x - 0.4f) << "a boar lands from about halfway";
        }
        // While the platform moves the runner neither moves nor turns.
        const Vector2 direction = enemy.CurrentDirection;
        // Longer than either type's tile time, so a runner that was free to act would have left
        // the tile or turned by now.
        board.fixture.seconds(0.5);
        EXPECT_EQ(enemy.position(), end);
        EXPECT_EQ(enemy.CurrentDirection, direction);
        // Taking the platform off the list releases the runner, and the very next step starts a
        // move.
        MovementManager::Instance->removePlatformInMotion(platform);
        board.fixture.physicsStep();
        EXPECT_TRUE(enemy.isMovingAnimationStarted());
    }
}

TEST(EnemyRunningControllerTest, AWallThatLandsOnTheRunnerSendsItBackAndLogsTheOverlap) {
    // The runner heads right; a movement collider appears on its tile (a block closing on it).
    EnemyBoard open;
    ASSERT_TRUE(open.load({{"#######", "#...b.#", "#######"}}));
    open.fixture.seconds(holdTime);
    auto& enemy = open.component<EnemyRunningController>(runner);
    ASSERT_TRUE(open.stepUntil([&] { return !enemy.isMovingAnimationStarted(); }));
    // Read from the runner, as it may have moved on from its map tile by the time it stands still.
    const Vector2 here = enemy.position();
    engine::GameObject& block = open.object("Items/Wall");
    block.setPosition(here);
    // Cleared so that the overlap message found below must come from this block.
    open.fixture.log.clear();
    ASSERT_TRUE(open.stepUntil([&] { return enemy.position() != here; }, 4));
    EXPECT_TRUE(open.fixture.log.contains(EnemyRunningController::overlapMessage));
    // The noted collider is used up by the correction; if it stayed set, the runner would be due
    // for another one.
    EXPECT_FALSE(enemy.overMovementCollider().has_value());
}

// EnemyBoard does not wait out the hold, so the 300 steps have to cover the hold and the run along
// the corridor. The hero must still be on its own tile (5, 1) when it dies.
TEST(EnemyRunningControllerTest, ARunnerKillsTheHeroWithoutPushingIt) {
    EnemyBoard board;
    ASSERT_TRUE(board.load({{"#######", "#b...H#", "#######"}}));
    PlayerController& hero = board.component<PlayerController>("Player");
    ASSERT_TRUE(board.stepUntil([&] { return hero.State == PlayerState::Dead; }, 300));
    EXPECT_EQ(hero.gameObject().position().xy(), Vector2(5, 1));
}

}  // namespace
}  // namespace sixrealms

namespace sixrealms {
namespace {

TEST(EnemyRunningControllerTest, AfterAnOverlapCorrectionTheRunnerLooksAheadAndMovesInTheSameStep) {
    // A runner heading right along a corridor meets a movement collider on its own tile: the next step sets it
    // one tile back, picks its heading there by the wall table (both sides shut: back left), and starts that
    // move at once, without the step a turn at a wall costs.
    RunnerBoard board({{"#########", "#...b...#", "#########"}});
    EnemyRunningController& enemy = board.enemy();
    board.untilDeciding();
    // Fixes the heading whatever the runner did since the hold, because "one tile back" is
    // measured against it: back from a right heading is x - 1.
    enemy.CurrentDirection = Vector2::right();
    const Vector2 here = enemy.position();
    engine::GameObject& marker = board.object("Items/Wall");
    const engine::Vector3 kept = marker.position();
    marker.setPosition(here);
    // Reports the overlap directly while the marker is on the runner's tile. The marker goes back
    // before any physics step runs, so the corridor is whole again when the runner looks at the
    // walls around it.
    enemy.noteOverlap(*marker.getComponent<engine::BoxCollider>());
    marker.setPosition(kept);
    board.fixture.physicsStep();
    EXPECT_TRUE(enemy.isMovingAnimationStarted());
    // With the runner at x = 4, the correction puts it at 3 and the move started in the same step
    // ends at 2.
    EXPECT_EQ(enemy.currentStep().start.x, here.x - 1) << "from x = " << here.x;
    EXPECT_EQ(enemy.currentStep().end.x, here.x - 2);
    EXPECT_EQ(enemy.CurrentDirection, Vector2::left());
    EXPECT_FALSE(enemy.overMovementCollider().has_value());
}

}  // namespace
}  // namespace sixrealms
