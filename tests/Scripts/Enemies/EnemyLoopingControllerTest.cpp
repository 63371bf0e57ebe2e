// EnemyLoopingControllerTest.cpp: the spike trap's pulses, the first one shifted, and the hero on its tile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/Enemies/EnemyLoopingController.hpp"
#include "Scripts/Player/PlayerController.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/scene/World.hpp"
#include "engine/view/Animator.hpp"
#include "tests/Scripts/Enemies/EnemyBoard.hpp"

namespace sixrealms {
namespace {

using enemytest::Board;
using enemytest::EnemyBoard;

// A frame length that binary floats hold exactly, so that the waits of many pulses add no rounding of their own.
constexpr double frame = 1.0 / 64.0;

// Returns a legend entry for the map letter 's' without outer braces, as a fragment to go into a
// larger JSON object. Both waits are whole seconds.
std::string trap(int waitSecond, int decalSecond) {
    return R"("s": {"prefab": "prefabs/EnemyLooping.json", "name": "Trap", "components": {"EnemyLoopingController":
        {"WaitSecond": )" + std::to_string(waitSecond) + R"(, "DecalSecond": )" + std::to_string(decalSecond) + "}}}";
}

/// The game times at which the trap's death touch came on, over `seconds`.
std::vector<double> pulses(EnemyBoard& board, double seconds) {
    auto& enemy = board.component<EnemyLoopingController>("Trap");
    std::vector<double> out;
    // Starting from off means that a touch already on after the first frame counts as a pulse.
    // Later frames of the same touch add nothing, since only a change from off to on is recorded.
    bool was = false;
    // Times count from this call, not from the start of the scene, and are read after a frame has
    // run, so a pulse can be noted up to 1/64 s late.
    const double start = board.fixture.world.clock().time();
    while (board.fixture.world.clock().time() - start < seconds) {
        board.fixture.world.frame(frame);
        const bool on = enemy.deathTouchBoxCollider()->enabled();
        if (on && !was) out.push_back(board.fixture.world.clock().time() - start);
        was = on;
    }
    return out;
}

TEST(EnemyLoopingControllerTest, TheFirstPulseComesAfterBothWaitsAndTheNextOnesEveryWaitPlusPointEight) {
    EnemyBoard board;
    ASSERT_TRUE(board.load({{"###", "#s#", "###"}, trap(3, 2)}));
    auto& enemy = board.component<EnemyLoopingController>("Trap");
    board.fixture.world.frame(frame);
    ASSERT_NE(enemy.deathTouchBoxCollider(), nullptr);
    EXPECT_FALSE(enemy.deathTouchBoxCollider()->enabled()) << "harmless when the scene starts";
    // The first pulse is due at 3 + 2 = 5.0 s, and the next ones 3 + 0.8 = 3.8 s apart, at 8.8 s
    // and 12.6 s. A fourth would come at 16.4 s, outside this window.
    const std::vector<double> at = pulses(board, 13.0);
    ASSERT_EQ(at.size(), 3u);
    const double expected[] = {5.0, 8.8, 12.6};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(at[i], expected[i], 0.05) << "pulse " << i;
    // The first pulse uses up the shift. If it stayed at 2, the later gaps would be 5.8 s instead
    // of 3.8 s.
    EXPECT_EQ(enemy.DecalSecond, 0);
    EXPECT_EQ(enemy.animation()->triggerCount(EnemyLoopingController::isRunningTrigger), 3);
}

TEST(EnemyLoopingControllerTest, WithoutAWaitTheTrapIsDeadlySixTenthsOfEveryEightTenths) {
    EnemyBoard board;
    ASSERT_TRUE(board.load({{"###", "#s#", "###"}, trap(0, 0)}));
    auto& enemy = board.component<EnemyLoopingController>("Trap");
    int on = 0;
    int total = 0;
    // 512 frames of 1/64 s make 8 s, or ten cycles of 0.8 s. The expected share is 0.6 / 0.8 =
    // 0.75, and the tolerance of 0.03 allows for about 15 frames.
    for (; total < 64 * 8; ++total) {
        board.fixture.world.frame(frame);
        if (enemy.deathTouchBoxCollider()->enabled()) ++on;
    }
    EXPECT_NEAR(static_cast<double>(on) / total, 0.75, 0.03);
}

TEST(EnemyLoopingControllerTest, AHeroOnTheTrapDiesOnlyOnceTheSpikeIsOut) {
    EnemyBoard board;
    ASSERT_TRUE(board.load({{"#####", "#Hs.#", "#####"}, trap(3, 0)}));
    // The hero is put on the trap's tile.
    PlayerController& hero = board.component<PlayerController>("Player");
    hero.gameObject().setPosition(board.positionOf("Trap"));
    // With a wait of 3 s and no shift, the two checks fall on either side of the spike's start, at
    // 2.9 s and 3.2 s.
    board.fixture.seconds(2.9);
    EXPECT_NE(hero.State, PlayerState::Dead);
    board.fixture.seconds(0.3);
    EXPECT_EQ(hero.State, PlayerState::Dead);
}

}  // namespace
}  // namespace sixrealms
