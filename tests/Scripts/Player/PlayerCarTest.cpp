// PlayerCarTest.cpp: riding railway cars: step times, the heading kept on the rails, records, leaving the rails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/Extensions/MarkerLookup.hpp"
#include "Scripts/Items/RailwayController.hpp"
#include "tests/Scripts/Player/HeroBoard.hpp"

namespace herotest {
namespace {

using engine::Vector2;
using sixrealms::PlayerController;
using sixrealms::PlayerState;

/// Three railway tiles of one speed right of the hero, then two floor tiles.
Board railBoard(const std::string& speed, const std::string& autorizations = "[[1, 0]]") {
    // The bottom row is y = 0, so the hero stands at (1, 1), the rails at x = 2, 3 and 4 and the
    // free floor at x = 5 and 6. The speed is put between quotes, but autorizations is pasted in
    // as raw JSON: it must be a list of directions, and "[]" gives rails that allow none.
    return {.rows = {"########", "#HRRR..#", "########"},
            .legend = R"("R": {"prefab": "prefabs/TestRail.json", "components": {"RailwayController": {"Speed": ")" +
                      speed + R"(", "Autorizations": )" + autorizations + "}}}",
            .withSavingKing = true};
}

class PlayerCarTest : public ::testing::Test {
protected:
    // The prefab file must exist before a board is loaded, because the legends and objects refer
    // to it by path. Its RailwayController is left empty so that each board can set its own speed
    // and directions, and the offset of half a tile centres the trigger on its tile.
    void SetUp() override {
        board.fixture.addFile("prefabs/TestRail.json", R"({"name": "Rail", "layer": "Railway", "components": {
            "BoxCollider": {"offset": [0.5, 0.5], "isTrigger": true}, "RailwayController": {}}})");
    }

    /// Steps frames until the hero is in the state, and returns how long it took.
    double runUntil(PlayerState state) {
        // The state is polled once a frame, so the returned game time is exact only to about a
        // frame. After 100 frames the loop gives up and the expectation fails, so a state that
        // never comes cannot hang the test. A hero already in the state returns 0.
        const double start = board.fixture.world.clock().time();
        for (int i = 0; i < 100 && board.hero().State != state; ++i) board.fixture.frames(1);
        EXPECT_EQ(board.hero().State, state);
        return board.fixture.world.clock().time() - start;
    }

    HeroBoard board;
};

// The hero first walks onto the rail at x = 2 and is then in the Car state, but IsRailway stays
// false until the first car step begins. That step carries it from x = 2 to x = 3.
TEST_F(PlayerCarTest, AFastCarStepTakesAQuarterOfAWalkAndEndsInTheCarHeadingTheSameWay) {
    ASSERT_TRUE(board.loadAndWait(railBoard("fast")));
    board.swipe(Vector2::right());
    runUntil(PlayerState::Car);
    ASSERT_EQ(board.heroPosition(), Vector2(2.0f, 1.0f));
    EXPECT_TRUE(board.hero().isInRailwayCollision());
    EXPECT_FALSE(board.hero().IsRailway);

    // Locked marks the start of the car step, so the time measured by the next runUntil covers the
    // ride alone and not the wait before it.
    runUntil(PlayerState::Locked);
    EXPECT_EQ(board.hero().moveTime(), PlayerController::fastRailwayMoveTime);
    EXPECT_TRUE(board.hero().IsRailway);
    EXPECT_EQ(board.heroAnimation().triggerCount("IsRailwayStarting"), 1);
    const double stepTime = runUntil(PlayerState::Car);
    EXPECT_LE(stepTime, PlayerController::fastRailwayMoveTime + 2 * testsupport::SceneFixture::frameTime);
    EXPECT_EQ(board.heroPosition(), Vector2(3.0f, 1.0f));
    EXPECT_EQ(board.hero().previousDirection(), Vector2::right());
    // Riding from one rail to the next enters one trigger and leaves another, so the count must
    // come back to 1. A missed exit would leave 2 here.
    EXPECT_EQ(board.hero().railwayCountCollision(), 1);
    EXPECT_EQ(board.hero().CurrentRailway.get(),
              sixrealms::MarkerLookup::at(board.fixture.world.findComponents<sixrealms::RailwayController>(),
                                          Vector2(3.0f, 1.0f)));
}

// The ride goes from the walk 1 to 2 through the car steps 2 to 3, 3 to 4 and 4 to 5, where the
// floor begins. The starting and ending animations fire once for the whole ride, not once for each
// step, and all railway state is cleared at the end.
TEST_F(PlayerCarTest, TheCarLeavesTheLastRailAndTheHeroWalksAgain) {
    ASSERT_TRUE(board.loadAndWait(railBoard("normal")));
    board.swipe(Vector2::right());
    board.fixture.seconds(1.5);
    EXPECT_EQ(board.heroPosition(), Vector2(5.0f, 1.0f));
    EXPECT_EQ(board.hero().State, PlayerState::Avaiable);
    EXPECT_FALSE(board.hero().IsRailway);
    EXPECT_EQ(board.heroAnimation().triggerCount("IsRailwayStarting"), 1);
    EXPECT_EQ(board.heroAnimation().triggerCount("IsRailwayEnding"), 1);
    EXPECT_FALSE(board.hero().CurrentRailway);
    EXPECT_FALSE(board.hero().isInRailwayCollision());
    EXPECT_EQ(board.hero().railwayCountCollision(), 0);
    EXPECT_EQ(board.hero().previousDirection(), Vector2::zero());
    // Each car step raised StartMove: the walk onto the rails and three car steps.
    EXPECT_EQ(board.eventsNamed("StartMove").size(), 4u);
}

// The slower the car, the more hero turns one step lasts. Over the three car steps of this board a
// slow car must leave 6 records, a normal one 3 and a fast one none.
TEST_F(PlayerCarTest, EachCarStepRecordsThePadDirectionOncePerHeroTurnItLasts) {
    struct Case {
        const char* speed;
        std::size_t recordsPerStep;
    };
    const Case cases[] = {{"slow", 2}, {"normal", 1}, {"fast", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        HeroBoard fresh;
        fresh.fixture.addFile("prefabs/TestRail.json", R"({"name": "Rail", "layer": "Railway", "components": {
            "BoxCollider": {"offset": [0.5, 0.5], "isTrigger": true}, "RailwayController": {}}})");
        ASSERT_TRUE(fresh.loadAndWait(railBoard(c.speed)));
        fresh.swipe(Vector2::right());
        for (int i = 0; i < 100 && fresh.hero().State != PlayerState::Car; ++i) fresh.fixture.frames(1);
        // The walk onto the rails and the waits before it have been recorded already. Clearing
        // here leaves only what the car steps add.
        fresh.king().Directions.clear();
        // With the finger up the records are pauses; three car steps take the hero off the rails.
        for (int i = 0; i < 200 && fresh.hero().State != PlayerState::Avaiable; ++i) fresh.fixture.frames(1);
        EXPECT_EQ(fresh.king().Directions, std::vector<Vector2>(3 * c.recordsPerStep, Vector2::zero()));
    }
}

// The junction X lies at (3, 1) with a free tile above it at (3, 2). Its rail allows up, right and
// left, while the plain rails allow only right, so this is the one tile where the pad can change
// the way.
TEST(PlayerCarJunctionTest, AtAJunctionTheSwipeChoosesAndWithoutOneTheCarKeepsItsHeading) {
    struct Case {
        const char* name;
        bool turnUpWhileRiding;
        Vector2 expectedEnd;
    };
    const Case cases[] = {
        {"finger lifted: straight on over the junction", false, {5.0f, 1.0f}},
        {"finger turned up: up at the junction", true, {3.0f, 2.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeroBoard board;
        board.fixture.addFile("prefabs/TestRail.json", R"({"name": "Rail", "layer": "Railway", "components": {
            "BoxCollider": {"offset": [0.5, 0.5], "isTrigger": true}, "RailwayController": {}}})");
        ASSERT_TRUE(board.loadAndWait(
            {.rows = {"########", "###.####", "#HRXR..#", "########"},
             .legend = R"("R": {"prefab": "prefabs/TestRail.json", "components":
                              {"RailwayController": {"Autorizations": [[1, 0]]}}},
                          "X": {"prefab": "prefabs/TestRail.json", "components":
                              {"RailwayController": {"Autorizations": [[0, 1], [1, 0], [-1, 0]]}}})"}));
        // In the first branch the finger stays down and moves on to a point above the place it was
        // dragged to, so the pad is still held when the car reaches the junction. In the other
        // branch the swipe ends before the ride and the heading has to come from the car.
        if (c.turnUpWhileRiding) {
            board.pressAndDrag(Vector2::right());
            board.fixture.pointerMove(HeroBoard::padCentre + Vector2{HeroBoard::swipeLength, HeroBoard::swipeLength});
        } else {
            board.swipe(Vector2::right());
        }
        board.fixture.seconds(1.5);
        EXPECT_EQ(board.heroPosition(), c.expectedEnd);
        EXPECT_FALSE(board.hero().IsRailway);
    }
}

// Both rails are parked far from the hero and moved onto its tile by hand, which gives two
// overlapping triggers that a board drawn in rows cannot have on one tile.
TEST_F(PlayerCarTest, LeavingOneOfTwoRailwayTriggersKeepsTheHeroOnTheRails) {
    ASSERT_TRUE(board.loadAndWait({.rows = {"#####", "#H..#", "#####"},
                                   .objects = R"({"name": "RailA", "prefab": "prefabs/TestRail.json", "position": [20, 20]},
                                       {"name": "RailB", "prefab": "prefabs/TestRail.json", "position": [30, 20]})"}));
    engine::GameObject& railA = board.fixture.object("RailA");
    engine::GameObject& railB = board.fixture.object("RailB");
    railA.setPosition(engine::Vector3(1.0f, 1.0f, 0.0f));
    // A physics step after each move lets the triggers be noticed one at a time. RailB therefore
    // enters last, and CurrentRailway must point to it.
    board.fixture.physicsStep();
    railB.setPosition(engine::Vector3(1.0f, 1.0f, 0.0f));
    board.fixture.physicsStep();
    EXPECT_EQ(board.hero().railwayCountCollision(), 2);
    EXPECT_EQ(board.hero().CurrentRailway.get(), railB.getComponent<sixrealms::RailwayController>());

    railB.setPosition(engine::Vector3(30.0f, 20.0f, 0.0f));
    board.fixture.physicsStep();
    EXPECT_EQ(board.hero().railwayCountCollision(), 1);
    EXPECT_TRUE(board.hero().isInRailwayCollision());
    EXPECT_TRUE(board.hero().CurrentRailway);  // the last one entered stays until none is touched

    railA.setPosition(engine::Vector3(20.0f, 20.0f, 0.0f));
    board.fixture.physicsStep();
    EXPECT_EQ(board.hero().railwayCountCollision(), 0);
    EXPECT_FALSE(board.hero().isInRailwayCollision());
    EXPECT_FALSE(board.hero().CurrentRailway);
}

// Both cases use rails whose list of directions is empty. In the second the hero is put into the
// Car state at (1, 1), while the first rail is at x = 2, so it is in a car without touching any
// railway.
TEST_F(PlayerCarTest, RailsAuthoredWithoutDirectionsStopTheHeroAndAreReportedOnce) {
    struct Case {
        const char* name;
        bool startInCar;
        const char* message;
    };
    const Case cases[] = {
        {"walking towards such a rail", false, "has no Autorizations"},
        {"a car without a railway", true, "touches no railway"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeroBoard fresh;
        fresh.fixture.addFile("prefabs/TestRail.json", R"({"name": "Rail", "layer": "Railway", "components": {
            "BoxCollider": {"offset": [0.5, 0.5], "isTrigger": true}, "RailwayController": {}}})");
        ASSERT_TRUE(fresh.loadAndWait(railBoard("normal", "[]")));
        if (c.startInCar) fresh.hero().State = PlayerState::Car;
        // Repeating the swipe gives the same fault three chances to be reported, so the single
        // error counted below shows that the message is not repeated on each try.
        for (int i = 0; i < 3; ++i) {
            fresh.swipe(Vector2::right());
            fresh.settle();
        }
        EXPECT_EQ(fresh.heroPosition(), Vector2(1.0f, 1.0f));
        EXPECT_TRUE(fresh.eventsNamed("StartMove").empty());
        EXPECT_EQ(fresh.fixture.log.count(engine::LogLevel::Error), 1u);
        EXPECT_TRUE(fresh.fixture.log.contains(c.message, engine::LogLevel::Error));
    }
}

}  // namespace
}  // namespace herotest
