// BlockControllerTest.cpp: a block breaks when the sword comes within 1.9 of it, and its carrier swings it.
#include <gtest/gtest.h>

#include <vector>

#include "Scripts/Items/BlockController.hpp"
#include "tests/Scripts/Enemies/RoyalBoard.hpp"

namespace royaltest {
namespace {

using engine::Vector2;
using herotest::HeroBoard;
using sixrealms::BlockController;
using sixrealms::SwordController;

// The limit holds for the x and y distances separately, not for the straight-line distance. An
// offset of (-1.875, 1.875) is about 2.65 away and still breaks the block, while (2, 1) fails on x
// alone and (1.95, 0) lies just outside.
TEST(BlockControllerTest, TheSwordWithinOnePointNineOnBothAxesBreaksTheBlock) {
    struct Case {
        Vector2 offset;
        bool breaks;
    };
    for (const Case& c : std::vector<Case>{{{1.0f, 0.0f}, true},
                                           {{1.0f, 1.0f}, true},
                                           {{-1.875f, 1.875f}, true},
                                           {{0.0f, -1.0f}, true},
                                           {{2.0f, 0.0f}, false},
                                           {{0.0f, 2.0f}, false},
                                           {{2.0f, 1.0f}, false},
                                           {{1.95f, 0.0f}, false}}) {
        SCOPED_TRACE(testing::Message() << "sword at (" << c.offset.x << ", " << c.offset.y << ")");
        // A fresh board for each case, since a block broken by an earlier offset would spoil the
        // next one. The block stands at (3, 3) and the sword at (5, 1), two tiles off on both
        // axes, so nothing breaks before the sword is moved.
        HeroBoard board;
        ASSERT_TRUE(board.load({.rows = {"#######", "#.....#", "#..B..#", "#.....#", "#H...S#", "#######"},
                                .legend = royalLegend()}));
        BlockController& block = board.fixture.component<BlockController>("Block");
        SwordController& sword = board.fixture.component<SwordController>("Sword");
        board.fixture.frames(1);
        // Shows that the state checked below comes from the new sword position and not from the
        // starting layout.
        ASSERT_FALSE(block.isPressed());
        sword.gameObject().setPosition(positionOf(block) + c.offset);
        board.fixture.frames(1);
        EXPECT_EQ(block.isPressed(), c.breaks);
    }
}

// The sword lies at (3, 1), one tile right of the block at (2, 1), so the block is already broken
// when the wait after loading ends. No hero has to carry the sword for that.
TEST(BlockControllerTest, ABlockBrokenByALyingSwordOpensWithoutASwing) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait({.rows = {"######", "#HBS.#", "######"}, .legend = royalLegend()}));
    BlockController& block = board.fixture.component<BlockController>("Block");
    SwordController& sword = board.fixture.component<SwordController>("Sword");
    EXPECT_TRUE(block.isPressed());
    EXPECT_EQ(block.gameObject().getComponent<engine::Animator>()->triggerCount("Die"), 1);
    EXPECT_EQ(block.gameObject().getComponent<engine::Animator>()->currentState(), "Broken");
    EXPECT_FALSE(block.gameObject().getComponent<engine::BoxCollider>()->enabled());
    EXPECT_EQ(sword.spriteRenderer()->sprite, "excalibur_0") << "nobody swings a sword lying free";
    board.swipe(Vector2::right());
    board.settle();
    EXPECT_EQ(board.heroPosition(), Vector2(2.0f, 1.0f)) << "the broken block lets the hero through";
}

// The hero starts at (1, 1), picks the sword up at (2, 1) and stops at (3, 1), straight below the
// block at (3, 3): a y distance of 2 is over the limit. From (4, 1) the step up to (4, 2) brings
// both distances down to 1.
TEST(BlockControllerTest, ASwordCarriedTwoTilesAwayMissesTheBlockAndOneTileAwayDiagonallyBreaksIt) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait(
        {.rows = {"#######", "#..B..#", "#.....#", "#HS...#", "#######"}, .legend = royalLegend()}));
    BlockController& block = board.fixture.component<BlockController>("Block");
    SwordController& sword = board.fixture.component<SwordController>("Sword");
    for (int i = 0; i < 2; ++i) {
        board.swipe(Vector2::right());
        board.settle();
    }
    ASSERT_EQ(sword.gameObject().parent(), &board.hero().gameObject());
    EXPECT_FALSE(block.isPressed()) << "straight below, two tiles away";
    board.swipe(Vector2::right());
    board.settle();
    board.swipe(Vector2::up());
    // Polls instead of settling, because the swing has to be seen while it runs; after settling
    // the sword shows its resting sprite again.
    ASSERT_TRUE(runUntil(board.fixture, [&] { return block.isPressed(); }, 0.5));
    board.fixture.frames(1);
    EXPECT_EQ(sword.spriteRenderer()->sprite, "excalibur_5") << "the right-facing hero swings it";
    board.settle();
    EXPECT_EQ(sword.spriteRenderer()->sprite, "excalibur_0");
}

}  // namespace
}  // namespace royaltest
