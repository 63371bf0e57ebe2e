// EnemyBoardStateTest.cpp: what the enemies tell the level tools of a board: boards that differ only in an
// enemy's heading, state or phase hash apart, and a board whose only timed piece walks a round comes back to
// the same states as time passes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Scripts/Enemies/EnemyFollowingController.hpp"
#include "Scripts/Enemies/EnemyLoopingController.hpp"
#include "Scripts/Enemies/EnemyMagnetController.hpp"
#include "Scripts/Enemies/EnemyPairingController.hpp"
#include "Scripts/Enemies/EnemyRunningController.hpp"
#include "engine/headless/BoardState.hpp"
#include "tests/Scripts/Enemies/EnemyBoard.hpp"

namespace sixrealms {
namespace {

using engine::Vector2;
using enemytest::Board;
using enemytest::EnemyBoard;

const std::string legend = R"("p": {"prefab": "prefabs/EnemyLooping.json", "name": "Trap", "parent": "Enemies",
        "components": {"EnemyLoopingController": {"WaitSecond": 2}}},
    "s": {"prefab": "prefabs/EnemyWaiting.json", "name": "EnemyWaiting", "parent": "Enemies"},
    "D": {"prefab": "prefabs/EnemyFollowing.json", "name": "Demon", "parent": "Enemies"},
    "m": {"prefab": "prefabs/EnemyMagnet.json", "name": "Mushroom", "parent": "Enemies"},
    "w": {"prefab": "prefabs/EnemyPairing.json", "name": "EnemyPairingMain", "parent": "Enemies"})";

/// The board's hash now, the frame's place in the cycle held fixed: only the pieces' own states tell it apart.
engine::BoardReading read(EnemyBoard& board) { return engine::readBoard(board.fixture.world, 0); }

TEST(EnemyBoardStateTest, BoardsThatDifferOnlyInAnEnemysHeadingStateOrPhaseHashApart) {
    struct Case {
        const char* label;
        std::vector<std::string> rows;
        double seconds;  // run before the first reading
        std::function<void(EnemyBoard&)> change;
        bool timed;
        bool busy = false;
    };
    const Case cases[] = {
        {"a runner's heading, in its start-up hold", {"#######", "#..b..#", "#######"}, 0.5,
         [](EnemyBoard& b) { b.component<EnemyRunningController>("Enemies/EnemyRunning1").CurrentDirection = {-1, 0}; },
         true},
        {"a runner's phase: one frame further into its hold", {"#######", "#..b..#", "#######"}, 0.5,
         [](EnemyBoard& b) { b.fixture.frames(1); }, true},
        {"a runner's phase: one frame further into its step", {"#######", "#b....#", "#######"}, 1.1,
         [](EnemyBoard& b) {
             // The same tile twice: the first frame of a step shows its start, then the runner moves on. Compare
             // instead two frames of the glide with the position put back.
             auto& runner = b.component<EnemyRunningController>("Enemies/EnemyRunning1");
             const engine::Vector3 at = runner.gameObject().position();
             b.fixture.frames(1);
             runner.gameObject().setPosition(at);
         },
         true},
        {"a spike's phase, quiet", {"#####", "#.p.#", "#####"}, 0.5, [](EnemyBoard& b) { b.fixture.frames(1); }, true},
        {"a spike's first-pulse delay", {"#####", "#.p.#", "#####"}, 0.5,
         [](EnemyBoard& b) { b.component<EnemyLoopingController>("Enemies/Trap").DecalSecond = 1; }, true},
        {"a skeleton's scan phase, on its post", {"#######", "#..s..#", "#######"}, 1.5,
         [](EnemyBoard& b) { b.fixture.physicsStep(); }, true},
        {"a demon's heading", {"#######", "#..D..#", "#######"}, 2.0,
         [](EnemyBoard& b) { b.component<EnemyFollowingController>("Enemies/Demon").CurrentDirection = {-1, 0}; },
         false},
        // (A waiting mushroom's heading is no part of the board: EnemyMagnetControllerTest plays both.)
        {"a mushroom's state: coasting, it goes on alone and the board is busy", {"#######", "#..m..#", "#######"},
         0.5,
         [](EnemyBoard& b) { b.component<EnemyMagnetController>("Enemies/Mushroom").State = EnemyMagnetState::Slowdown; },
         false, true},
        {"a warlock's count of moves before its pause", {"#######", "#..w..#", "#######"}, 0.5,
         [](EnemyBoard& b) { b.component<EnemyPairingController>("Enemies/EnemyPairingMain").MovementCounter += 1; },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EnemyBoard board;
        ASSERT_TRUE(board.load({c.rows, legend}));
        board.fixture.seconds(c.seconds);
        const engine::BoardReading first = read(board);
        EXPECT_EQ(read(board).hash, first.hash) << "the same board read twice";
        c.change(board);
        const engine::BoardReading second = read(board);
        EXPECT_NE(second.hash, first.hash);
        EXPECT_EQ(second.timed, c.timed);
        EXPECT_EQ(second.busy, c.busy);
        // Every enemy says its phase: the game time is never part of the board.
        EXPECT_FALSE(second.clocked);
    }
}

TEST(EnemyBoardStateTest, ARunnerPacingItsCorridorBringsTheBoardBackToTheSameStatesAsTimePasses) {
    EnemyBoard board;
    ASSERT_TRUE(board.load({{"######", "#b...#", "######"}}));
    board.fixture.seconds(1.0);
    // Read at the start of every cycle of frames and physics steps, as the level tools do.
    std::vector<std::uint64_t> hashes;
    std::int64_t frame = 30;
    for (int cycle = 0; cycle < 200; ++cycle) {
        board.fixture.frames(engine::boardCycleFrames);
        frame += engine::boardCycleFrames;
        const engine::BoardReading reading = engine::readBoard(board.fixture.world, frame);
        ASSERT_TRUE(reading.timed);
        ASSERT_FALSE(reading.clocked);
        hashes.push_back(reading.hash);
    }
    // Past the first rounds the board repeats with the runner's round: there to the far wall and back.
    constexpr std::size_t settled = 60;
    std::size_t period = 1;
    while (period < 100 && hashes[settled + period] != hashes[settled]) ++period;
    ASSERT_LT(period, 100u) << "the board never came back to a state";
    for (std::size_t k = settled; k + period < hashes.size(); ++k) EXPECT_EQ(hashes[k + period], hashes[k]) << k;
    // Within a round every cycle is a board of its own: the runner's phase tells them apart.
    for (std::size_t k = settled + 1; k < settled + period; ++k) EXPECT_NE(hashes[k], hashes[settled]) << k;
    // Three tiles there and three back, a step 0.3 s (nine frames, three cycles) and a turn at each end.
    EXPECT_GE(period, 18u);
    EXPECT_LE(period, 22u);
}

}  // namespace
}  // namespace sixrealms
