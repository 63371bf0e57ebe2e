// EnemyWaitingControllerTest.cpp: the skeleton: its stretches, which way a body in its row or column sends it,
// its charge tile by tile and back to its post, and the charges that have no tiles or less than none.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Scripts/Enemies/EnemyWaitingController.hpp"
#include "engine/scene/World.hpp"
#include "engine/view/Animator.hpp"
#include "tests/Scripts/Enemies/EnemyBoard.hpp"

namespace sixrealms {
namespace {

using engine::Vector2;
using enemytest::Board;
using enemytest::EnemyBoard;

constexpr const char* skeleton = "Enemies/EnemyWaiting1";
constexpr const char* isDead = EnemyWaitingController::isDeadTrigger;
constexpr const char* isRunning = EnemyWaitingController::isRunningTrigger;

// 's' the skeleton, 'o' a body (as the hero carries one), 'S' a skeleton with a body on its post, 't' a
// skeleton whose post a thin movement collider overlaps a little left of its centre.
const std::string legend = R"("s": {"prefab": "prefabs/EnemyWaiting.json", "numbered": true, "parent": "Enemies"},
    "o": {"name": "Body", "numbered": true, "layer": "PlayerCollider", "components": {
        "BoxCollider": {"size": [0.4, 0.4], "offset": [0.5, 0.5], "isTrigger": true}, "Body": {}}},
    "S": [{"prefab": "prefabs/EnemyWaiting.json", "name": "EnemyWaiting", "numbered": true, "parent": "Enemies"},
          {"name": "Body", "numbered": true, "layer": "PlayerCollider", "components": {
              "BoxCollider": {"size": [0.4, 0.4], "offset": [0.5, 0.5], "isTrigger": true}, "Body": {}}}],
    "t": [{"layer": "MovementColider", "components": {"BoxCollider": {"size": [0.1, 1], "offset": [0.15, 0.5]}}},
          {"prefab": "prefabs/EnemyWaiting.json", "name": "EnemyWaiting", "numbered": true, "parent": "Enemies"},
          {"name": "Body", "numbered": true, "layer": "PlayerCollider", "components": {
              "BoxCollider": {"size": [0.4, 0.4], "offset": [0.5, 0.5], "isTrigger": true}, "Body": {}}}])";

/// What one watch of the skeleton showed: the tile it stood on longest away from its post (its far end), and
/// the moment it was back on its post.
struct Charge {
    Vector2 post;
    std::vector<Vector2> places;
    Vector2 farEnd;
};

Charge watch(EnemyBoard& board, double seconds) {
    auto& enemy = board.component<EnemyWaitingController>(skeleton);
    Charge c{enemy.position(), {}, enemy.position()};
    int longest = 0;
    int run = 0;
    Vector2 last = c.post;
    for (double t = 0; t < seconds; t += testsupport::SceneFixture::frameTime) {
        board.fixture.frames(1);
        const Vector2 p = enemy.position();
        c.places.push_back(p);
        run = p == last ? run + 1 : 1;
        last = p;
        if (p != c.post && run > longest) {
            longest = run;
            c.farEnd = p;
        }
    }
    return c;
}

TEST(EnemyWaitingControllerTest, TheStretchesAreTheFreeTilesOfTheRowAndColumnMeasuredOnce) {
    EnemyBoard board;
    ASSERT_TRUE(board.load({{"#######", "###.###", "#..s..#", "###.###", "###.###", "#######"}, legend}));
    board.fixture.frames(1);
    auto& enemy = board.component<EnemyWaitingController>(skeleton);
    EXPECT_FLOAT_EQ(enemy.distanceUp(), 1.0f);
    EXPECT_FLOAT_EQ(enemy.distanceDown(), 2.0f);
    EXPECT_FLOAT_EQ(enemy.distanceLeft(), 2.0f);
    EXPECT_FLOAT_EQ(enemy.distanceRight(), 2.0f);
    EXPECT_FLOAT_EQ(enemy.speed(), 0.03f);
    // A wall taken away later changes nothing.
    board.fixture.world.destroy(board.object("Items/Wall"));
    board.fixture.seconds(0.5);
    EXPECT_FLOAT_EQ(enemy.distanceLeft(), 2.0f);
}

TEST(EnemyWaitingControllerTest, ABodyInTheRowOrColumnSendsTheSkeletonToTheEndOfThatStretchOnItsSide) {
    struct Case {
        const char* label;
        std::vector<std::string> rows;
        Vector2 farEnd;
    };
    // The post is at (5, 2); the row's free tiles run from x = 1 (against the wall) to x = 9, the column's from
    // y = 1 to y = 3. A scan that started on the face of the end wall would meet that wall first and never charge.
    const Case cases[] = {
        {"a body two tiles right: right to the last tile", {"###########", "#####.#####", "#....s.o..#",
                                                              "#####.#####", "###########"}, {9, 2}},
        {"a body right next to the post, right: right", {"###########", "#####.#####", "#....so...#",
                                                          "#####.#####", "###########"}, {9, 2}},
        {"a body on the first free tile, left: left to the wall", {"###########", "#####.#####", "#o...s....#",
                                                                    "#####.#####", "###########"}, {1, 2}},
        {"a body above: up", {"###########", "#####o#####", "#....s....#", "#####.#####", "###########"}, {5, 3}},
        {"a body below: down", {"###########", "#####.#####", "#....s....#", "#####o#####", "###########"},
         {5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EnemyBoard board;
        ASSERT_TRUE(board.load({c.rows, legend}));
        const Charge charge = watch(board, 2.5);
        EXPECT_EQ(charge.farEnd, c.farEnd);
        EXPECT_EQ(charge.places.back(), Vector2(5, 2)) << "back on its post";
        // Tile by tile: every place on the way is a whole tile of the stretch.
        for (const Vector2 p : charge.places) {
            if (p.x != std::floor(p.x) || p.y != std::floor(p.y)) continue;
            EXPECT_TRUE(p.y == 2 || p.x == 5) << p.x << ", " << p.y;
        }
    }
}

TEST(EnemyWaitingControllerTest, TheSkeletonWaitsOutItsHoldAndScansEveryFifthOfASecond) {
    EnemyBoard board;
    ASSERT_TRUE(board.load({{"#######", "#s..o.#", "#######"}, legend}));
    auto& enemy = board.component<EnemyWaitingController>(skeleton);
    board.fixture.seconds(1.0);
    EXPECT_EQ(enemy.position(), Vector2(1, 1));
    // The first scan comes 0.2 s of physics after the hold.
    board.fixture.seconds(0.15);
    EXPECT_EQ(enemy.animation()->triggerCount(isRunning), 0);
    board.fixture.seconds(0.1);
    EXPECT_EQ(enemy.animation()->triggerCount(isRunning), 1);
}

TEST(EnemyWaitingControllerTest, ChargesWithoutTilesPlayBothEndsOnThePost) {
    // Walls all round the post and a body on it: the row scan and the column scan each start a charge of no
    // tiles (left and down, the body being no farther than the post).
    EnemyBoard board;
    ASSERT_TRUE(board.load({{"###", "#S#", "###"}, legend}));
    auto& enemy = board.component<EnemyWaitingController>(skeleton);
    ASSERT_TRUE(board.stepUntil([&] { return enemy.animation() && enemy.animation()->triggerCount(isRunning) > 0; },
                                100));
    EXPECT_EQ(enemy.animation()->triggerCount(isRunning), 2);
    EXPECT_EQ(enemy.animation()->triggerCount(isDead), 2) << "at once, on the post";
    EXPECT_EQ(enemy.position(), Vector2(1, 1));
    board.fixture.seconds(0.6);
    EXPECT_EQ(enemy.animation()->triggerCount(isDead), 2);
    board.fixture.seconds(0.1);
    EXPECT_EQ(enemy.animation()->triggerCount(isDead), 4);
    EXPECT_TRUE(enemy.isMovingAnimationStarted());
    board.fixture.seconds(0.5);
    EXPECT_FALSE(enemy.isMovingAnimationStarted());
    EXPECT_EQ(enemy.position(), Vector2(1, 1));
}

TEST(EnemyWaitingControllerTest, AStretchOfLessThanNothingNeverMovesTheSkeletonBackwards) {
    // The thin collider 0.3 left of the post's centre measures the left stretch as -0.2 tiles; the body on the
    // post sends the skeleton left by that much, which would be 0.2 to the right.
    EnemyBoard board;
    ASSERT_TRUE(board.load({{"#####", "#.t.#", "#####"}, legend}));
    board.fixture.frames(1);
    auto& enemy = board.component<EnemyWaitingController>(skeleton);
    ASSERT_NEAR(enemy.distanceLeft(), -0.2f, 1e-4);
    const Charge charge = watch(board, 2.0);
    EXPECT_GT(enemy.animation()->triggerCount(isDead), 0);
    for (const Vector2 p : charge.places) EXPECT_EQ(p, Vector2(2, 1));
}

TEST(EnemyWaitingControllerTest, BodiesInTheRowAndTheColumnStartBothChargesInOneScan) {
    EnemyBoard board;
    ASSERT_TRUE(board.load({{"#######", "###o###", "#..s.o#", "###.###", "#######"}, legend}));
    auto& enemy = board.component<EnemyWaitingController>(skeleton);
    ASSERT_TRUE(board.stepUntil([&] { return enemy.animation() && enemy.animation()->triggerCount(isRunning) > 0; },
                                100));
    EXPECT_EQ(enemy.animation()->triggerCount(isRunning), 2);
    const Charge charge = watch(board, 1.3);
    // Both routines place it each frame (the row's last); both play their two ends and bring it back.
    EXPECT_EQ(charge.farEnd, Vector2(5, 2));
    EXPECT_EQ(enemy.animation()->triggerCount(isDead), 4);
    EXPECT_EQ(charge.places.back(), Vector2(3, 2));
}

}  // namespace
}  // namespace sixrealms
