// PlayerPadDecisionTest.cpp: what the hero does with a swipe: walk, side-step, bump, wait, and what royals record.
#include <gtest/gtest.h>

#include <vector>

#include "Scripts/Enemies/QueenController.hpp"
#include "Scripts/Scenes/MovementManager.hpp"
#include "tests/Scripts/Player/HeroBoard.hpp"

namespace herotest {
namespace {

using engine::Vector2;
using sixrealms::PlayerState;

// Zero directions are pauses, and how many there are depends on how long the hero stood still.
// Leaving them out lets a test compare the real steps exactly, with their order and repeats kept.
std::vector<Vector2> steps(const std::vector<Vector2>& directions) {
    std::vector<Vector2> out;
    for (const Vector2& d : directions) {
        if (d != Vector2::zero()) out.push_back(d);
    }
    return out;
}

// This is the counterpart of steps(): it counts the pauses, so a test can show that a list holds
// nothing else.
int zeros(const std::vector<Vector2>& directions) {
    int count = 0;
    for (const Vector2& d : directions) count += d == Vector2::zero() ? 1 : 0;
    return count;
}

// This is the plain case the other tests depart from: one swipe gives one StartMove with the tiles
// (1, 1) and (2, 1), one recorded step, and no StartFollow since the hero has no follower.
TEST(PlayerPadDecisionTest, ASwipeMovesOneTileAndTheSavingRoyalRecordsIt) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait({.rows = {"######", "#H...#", "######"}, .withSavingKing = true}));
    board.swipe(Vector2::right());
    board.settle();

    EXPECT_EQ(board.heroPosition(), Vector2(2.0f, 1.0f));
    EXPECT_EQ(board.hero().State, PlayerState::Avaiable);
    EXPECT_EQ(board.hero().CurrentDirection, Vector2::right());
    const auto moves = board.eventsNamed("StartMove");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].args.Direction, Vector2::right());
    EXPECT_EQ(moves[0].args.StartPosition, Vector2(1.0f, 1.0f));
    EXPECT_EQ(moves[0].args.EndPosition, Vector2(2.0f, 1.0f));
    EXPECT_FALSE(moves[0].args.GoBack);
    EXPECT_EQ(steps(board.king().Directions), std::vector<Vector2>{Vector2::right()});
    EXPECT_TRUE(board.eventsNamed("StartFollow").empty());
}

// The single drag is never repeated, so each step after the first comes from the finger still
// lying on the pad.
TEST(PlayerPadDecisionTest, HoldingTheFingerDownKeepsTheHeroWalking) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait({.rows = {"#######", "#H....#", "#######"}}));
    board.pressAndDrag(Vector2::right());
    board.fixture.seconds(1.0);
    // Four free tiles: the hero walks to the wall and then stays, each further turn refused by the probe.
    EXPECT_EQ(board.heroPosition(), Vector2(5.0f, 1.0f));
    // One physics step after the finger is lifted is enough for the stop: the walking animation is
    // switched off and EndMove is raised.
    board.release();
    board.fixture.physicsStep();
    EXPECT_FALSE(board.heroAnimation().getBool("IsMoving"));
    EXPECT_FALSE(board.eventsNamed("EndMove").empty());
}

// The hero wall P is at (2, 1). The hero plays a move and is Locked for its length, yet it ends
// where it began.
TEST(PlayerPadDecisionTest, ASwipeIntoAHeroWallWastesTheTurnOnTheSpot) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait({.rows = {"######", "#HP..#", "######"}, .withSavingKing = true}));
    board.swipe(Vector2::right());
    EXPECT_TRUE(board.heroAnimation().getBool("IsMoving"));
    EXPECT_EQ(board.hero().State, PlayerState::Locked);
    board.settle();

    EXPECT_EQ(board.heroPosition(), Vector2(1.0f, 1.0f));
    EXPECT_EQ(board.hero().State, PlayerState::Avaiable);
    const auto moves = board.eventsNamed("StartMove");
    ASSERT_EQ(moves.size(), 1u);
    // The event carries a zero direction and equal ends, while the king records the swipe itself,
    // to the right. The record and the event differ on purpose here, so one cannot stand in for
    // the other.
    EXPECT_EQ(moves[0].args.Direction, Vector2::zero());
    EXPECT_EQ(moves[0].args.StartPosition, moves[0].args.EndPosition);
    ASSERT_FALSE(board.eventsNamed("EndFollow").empty());
    EXPECT_LE(board.eventsNamed("EndFollow")[0].time, moves[0].time);
    EXPECT_EQ(steps(board.king().Directions), std::vector<Vector2>{Vector2::right()});
}

// The first rail allows only left, against the swipe, so the move ends on the start tile (1, 1).
// The second allows both ways, and the step to (2, 1) goes through.
TEST(PlayerPadDecisionTest, ARailwayRunningAgainstTheSwipeRefusesTheStep) {
    struct Case {
        const char* autorizations;
        Vector2 expectedEnd;
    };
    const Case cases[] = {{"[[-1, 0]]", {1.0f, 1.0f}}, {"[[1, 0], [-1, 0]]", {2.0f, 1.0f}}};
    for (const Case& c : cases) {
        HeroBoard board;
        board.fixture.addFile("prefabs/TestRail.json", R"({"name": "Rail", "layer": "Railway", "components": {
            "BoxCollider": {"offset": [0.5, 0.5], "isTrigger": true}, "RailwayController": {}}})");
        const std::string rail = std::string(R"("R": {"prefab": "prefabs/TestRail.json", "components":
            {"RailwayController": {"Autorizations": )") + c.autorizations + "}}}";
        ASSERT_TRUE(board.loadAndWait({.rows = {"######", "#HR..#", "######"}, .legend = rail}));
        board.swipe(Vector2::right());
        // StartMove already holds the tile where the step will end, so the decision can be checked
        // without waiting for the glide.
        const auto moves = board.eventsNamed("StartMove");
        ASSERT_EQ(moves.size(), 1u) << c.autorizations;
        EXPECT_EQ(moves[0].args.EndPosition, c.expectedEnd) << c.autorizations;
    }
}

TEST(PlayerPadDecisionTest, AWallAheadMakesTheHeroSideStepWhenTheSideAndTheDiagonalAreFree) {
    // The number of expectedRecords also tells the kind of move: two entries mean a side-step
    // followed by the swiped direction, and one entry means that the turn was spent on the spot.
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Vector2 swipe;
        Vector2 expectedEnd;
        std::vector<Vector2> expectedRecords;
    };
    // In the first case the hero at (1, 2) finds (1, 3) and (2, 3) free and goes up, then right.
    // In the second (2, 3) is a wall, so it goes down to (1, 1) and right to (2, 1). A free side
    // tile alone is not enough: in the last case (1, 2) is free, but the hero wall at (2, 2) stops
    // the side-step.
    const Case cases[] = {
        {"both sides free: up before down",
         {"#####", "#...#", "#H#.#", "#...#", "#####"}, Vector2::right(), {2.0f, 3.0f}, {Vector2::up(), Vector2::right()}},
        {"up-right taken: down",
         {"#####", "#.#.#", "#H#.#", "#...#", "#####"}, Vector2::right(), {2.0f, 1.0f}, {Vector2::down(), Vector2::right()}},
        {"vertical swipe: right before left",
         {"#####", "#.#.#", "#.H.#", "#####"}, Vector2::up(), {3.0f, 2.0f}, {Vector2::right(), Vector2::up()}},
        {"no side free: the turn is spent",
         {"####", "#H##", "####"}, Vector2::right(), {1.0f, 1.0f}, {Vector2::right()}},
        {"a hero wall on the diagonal refuses the side-step",
         {"#####", "#.P.#", "#H#.#", "#####"}, Vector2::right(), {1.0f, 1.0f}, {Vector2::right()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeroBoard board;
        ASSERT_TRUE(board.loadAndWait({.rows = c.rows, .withSavingKing = true}));
        const Vector2 start = board.heroPosition();
        board.swipe(c.swipe);
        board.settle();
        EXPECT_EQ(board.heroPosition(), c.expectedEnd);
        // The king records the steps really taken, such as up and then right, whereas both
        // StartMove events below carry the swiped direction.
        EXPECT_EQ(steps(board.king().Directions), c.expectedRecords);
        // The pending side-step must be cleared when the move is over, and also when none was
        // possible.
        EXPECT_FALSE(board.hero().currentDecal().has_value());
        const auto moves = board.eventsNamed("StartMove");
        if (c.expectedRecords.size() == 2) {
            // Two tile steps, both carrying the swipe; the first ends beside the start.
            ASSERT_EQ(moves.size(), 2u);
            EXPECT_EQ(moves[0].args.Direction, c.swipe);
            EXPECT_EQ(moves[1].args.Direction, c.swipe);
            EXPECT_EQ(moves[0].args.StartPosition, start);
            EXPECT_EQ(moves[0].args.EndPosition, start + c.expectedRecords[0]);
            EXPECT_EQ(moves[1].args.EndPosition, c.expectedEnd);
        } else {
            ASSERT_EQ(moves.size(), 1u);
            EXPECT_EQ(moves[0].args.Direction, Vector2::zero());
        }
    }
}

// The jumper J is at (2, 1). One swipe from x = 1 gives two joined steps, 1 to 2 and 2 to 3, each
// with its own StartMove and its own record.
TEST(PlayerPadDecisionTest, AJumperCarriesTheHeroOneMoreTileAndTheRoyalRecordsBoth) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait({.rows = {"#######", "#HJ...#", "#######"}, .withSavingKing = true}));
    board.swipe(Vector2::right());
    board.settle();

    EXPECT_EQ(board.heroPosition(), Vector2(3.0f, 1.0f));
    const auto moves = board.eventsNamed("StartMove");
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].args.EndPosition, Vector2(2.0f, 1.0f));
    EXPECT_EQ(moves[1].args.StartPosition, Vector2(2.0f, 1.0f));
    EXPECT_EQ(moves[1].args.EndPosition, Vector2(3.0f, 1.0f));
    EXPECT_EQ(moves[1].args.Direction, Vector2::right());
    EXPECT_EQ(moves[0].args.FlipX, moves[1].args.FlipX);
    EXPECT_EQ(steps(board.king().Directions), (std::vector<Vector2>{Vector2::right(), Vector2::right()}));
    // Leaving the jumper's trigger clears the pending flag, so the next swipe is read again.
    EXPECT_FALSE(board.hero().isOverMovementJumper().has_value());
    // This second swipe moves one tile only, from x = 3 to x = 4, so the jump does not carry over
    // to later moves.
    board.swipe(Vector2::right());
    board.settle();
    EXPECT_EQ(board.heroPosition(), Vector2(4.0f, 1.0f));
}

// Two rates are checked on the same 40 steps: the stop notices come with each physics step, while
// the recorded waits are held back by a time limit.
TEST(PlayerPadDecisionTest, WhileStillTheHeroRecordsAWaitAtMostEvery150msButGivesTheStopNoticeEveryStep) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait({.rows = {"####", "#H.#", "####"}, .withSavingKing = true}));
    auto& directions = board.king().Directions;
    // Loading the board has already left waits and events behind. Without clearing them the counts
    // below would not match the 40 steps.
    directions.clear();
    board.events.clear();
    constexpr int stepCount = 40;
    std::vector<std::int64_t> recordTimes;
    for (int i = 0; i < stepCount; ++i) {
        const std::size_t before = directions.size();
        board.fixture.physicsStep();
        // A step that lengthened the list is a step that recorded. Its real time is noted so that
        // the gaps between records can be measured.
        if (directions.size() > before) recordTimes.push_back(board.fixture.world.clock().realtimeMilliseconds());
    }
    EXPECT_EQ(board.eventsNamed("EndMove").size(), static_cast<std::size_t>(stepCount));
    EXPECT_EQ(board.eventsNamed("EndFollow").size(), static_cast<std::size_t>(stepCount));
    // Steps of 0.02 s make 0.8 s in all. With a record about every 160 ms that gives around five,
    // so asking for four leaves some room.
    ASSERT_GE(recordTimes.size(), 4u);
    // The limit is only tested once a physics step. Seven steps are 140 ms, which is too early,
    // and eight are 160 ms, the first time past 150, so the gaps fall between 150 and 170 ms.
    for (std::size_t i = 1; i < recordTimes.size(); ++i) {
        EXPECT_GT(recordTimes[i] - recordTimes[i - 1], 150) << "record " << i;
        EXPECT_LE(recordTimes[i] - recordTimes[i - 1], 170) << "record " << i;
    }
    EXPECT_EQ(zeros(directions), static_cast<int>(directions.size()));

    // Finger down without a swipe: still waiting, but no stop notice.
    board.fixture.pointerDown(HeroBoard::padCentre);
    board.events.clear();
    // The list is not cleared for this second part, so the size before the wait is the mark
    // against which new records are judged.
    const std::size_t before = directions.size();
    board.fixture.seconds(0.5);
    EXPECT_GT(directions.size(), before);
    EXPECT_TRUE(board.eventsNamed("EndMove").empty());
}

// The clock's source is replaced by a variable that the test moves by hand, so game time and real
// time can run apart.
TEST(PlayerPadDecisionTest, WaitRecordsAreTimedOnTheEnginesRealTimeClock) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait({.rows = {"####", "#H.#", "####"}, .withSavingKing = true}));
    std::int64_t milliseconds = 1'000'000;
    board.fixture.world.clock().setRealtimeSource([&milliseconds] { return milliseconds; });
    auto& directions = board.king().Directions;
    directions.clear();

    // This step records at once and so fixes the time from which the limit is counted, 1,000,000
    // ms.
    board.fixture.physicsStep();
    EXPECT_EQ(directions.size(), 1u);
    board.fixture.seconds(1.0);  // game time passes, the real-time clock stands still
    EXPECT_EQ(directions.size(), 1u);
    // At 1,000,150 ms exactly 150 ms have passed and nothing is recorded yet. One millisecond more
    // makes 151 and gives the second record, so the limit must be exceeded, not just reached.
    milliseconds += 150;
    board.fixture.physicsStep();
    EXPECT_EQ(directions.size(), 1u);
    milliseconds += 1;
    board.fixture.physicsStep();
    EXPECT_EQ(directions.size(), 2u);
}

// Both royals are saving on the same board, so the king's empty list comes from the queen's
// presence and not from a king that does not record.
TEST(PlayerPadDecisionTest, WithKingsAndQueensOnlyTheQueensRecord) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait(
        {.rows = {"#####", "#H..#", "#####"},
         .objects = R"({"name": "Queen", "tag": "Queen", "components": {"QueenController": {"IsSaving": true}}})",
         .withSavingKing = true}));
    board.swipe(Vector2::right());
    board.settle();
    EXPECT_TRUE(board.king().Directions.empty());
    EXPECT_EQ(steps(board.fixture.component<sixrealms::QueenController>("Queen").Directions),
              std::vector<Vector2>{Vector2::right()});
}

// The objects entry gives the follower a zero CurrentDirection and ties it to the hero. The tile
// ahead at (2, 1) is free, so only the follower's missing heading can hold the hero back.
TEST(PlayerPadDecisionTest, AFollowerWithoutAHeadingKeepsTheHeroInPlaceAndNothingIsRecorded) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait(
        {.rows = {"#####", "#H..#", "#####"},
         .objects = R"({"name": "Follower", "components": {"FollowerController": {"CurrentDirection": [0, 0]}}},
                       {"path": "Player", "components": {"PlayerController": {"followerController": "@Follower"}}})",
         .withSavingKing = true}));
    board.swipe(Vector2::right());
    board.settle();
    EXPECT_EQ(board.heroPosition(), Vector2(1.0f, 1.0f));
    EXPECT_EQ(board.hero().State, PlayerState::Avaiable);
    EXPECT_TRUE(board.eventsNamed("StartMove").empty());
    EXPECT_TRUE(board.eventsNamed("StartFollow").empty());
    // The swipe is answered with the follower's stop notice, although neither StartMove nor
    // StartFollow was raised.
    EXPECT_FALSE(board.eventsNamed("EndFollow").empty());
    // Pauses are filtered out before this check, so it says that no step was recorded, not that
    // the list is empty.
    EXPECT_TRUE(steps(board.king().Directions).empty());
}

// Here the follower keeps its default heading, so the same swipe now moves the hero. The king is
// saving, but his list must hold no step.
TEST(PlayerPadDecisionTest, WithAFollowerTheHeroRaisesStartFollowInsteadOfStartMoveAndRecordsNothing) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait(
        {.rows = {"#####", "#H..#", "#####"},
         .objects = R"({"name": "Follower", "components": {"FollowerController": {}}},
                       {"path": "Player", "components": {"PlayerController": {"followerController": "@Follower"}}})",
         .withSavingKing = true}));
    board.swipe(Vector2::right());
    board.settle();
    EXPECT_EQ(board.heroPosition(), Vector2(2.0f, 1.0f));
    EXPECT_TRUE(board.eventsNamed("StartMove").empty());
    const auto follows = board.eventsNamed("StartFollow");
    ASSERT_EQ(follows.size(), 1u);
    EXPECT_EQ(follows[0].args.Direction, Vector2::right());
    EXPECT_EQ(follows[0].args.EndPosition, Vector2(2.0f, 1.0f));
    // FlipX stays unset in this event, so a listener has to allow for an empty value.
    EXPECT_FALSE(follows[0].args.FlipX.has_value());
    EXPECT_TRUE(steps(board.king().Directions).empty());
}

/// A dog standing right of the hero on a movement collider, chained to the hero or not.
Board boardWithDog(const char* next) {
    // The dog is at (2, 1), beside the hero at (1, 1), and is always in the hero's Dogs list. The
    // next argument is pasted in as raw JSON, so an object name must bring its own quotes, while
    // null leaves the dog unchained.
    return {.rows = {"#####", "#...#", "#HD.#", "#####"},
            .legend = std::string(R"("D": {"name": "Dog", "layer": "MovementColider", "components": {
                "BoxCollider": {"offset": [0.5, 0.5]}, "DogController": {"Next": )") + next + "}}}",
            .objects = R"({"path": "Player", "components": {"PlayerController": {"Dogs": ["@Dog"]}}})"};
}

// The dog sits on a movement collider, which would otherwise block the tile. Being chained to the
// hero as its Next is what opens it.
TEST(PlayerPadDecisionTest, TheHeroMayStepOntoItsOwnFirstDog) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait(boardWithDog(R"("@Player")")));
    board.swipe(Vector2::right());
    board.settle();
    EXPECT_EQ(board.heroPosition(), Vector2(2.0f, 1.0f));
    EXPECT_EQ(board.hero().PreviousDog.get(), &board.fixture.object("Dog"));
}

TEST(PlayerPadDecisionTest, ADogNoLongerChainedBlocksTheWayLikeAnyCollider) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait(boardWithDog(R"("@Player")")));
    // The side tile above, (1, 2), is free, but the diagonal (0, 2) is a wall, so there is no
    // side-step and the hero stays beside the dog for the second part.
    board.swipe(Vector2::left());  // into the wall: the turn is spent, and the first dog is noted
    board.settle();
    ASSERT_EQ(board.hero().PreviousDog.get(), &board.fixture.object("Dog"));

    // Only the list is emptied; the dog and its collider stay in place. The next decision must
    // also drop the dogs noted earlier, or the hero would still take the tile for its own dog's.
    board.hero().Dogs.clear();
    board.swipe(Vector2::right());
    board.settle();
    EXPECT_FALSE(board.hero().PreviousDog);
    EXPECT_FALSE(board.hero().SecondDog);
    // The dog is in the way now: the hero goes round it, up and then right.
    EXPECT_EQ(board.heroPosition(), Vector2(2.0f, 2.0f));
}

// The tile above the hero is free, so the hero stays at (1, 1) because of the broken chain and not
// because of a wall. Three swipes with one error in the log show that the report is not repeated.
TEST(PlayerPadDecisionTest, DogsWithoutOneChainedToTheHeroSkipTheStepAndAreReportedOnce) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait(boardWithDog("null")));
    for (int i = 0; i < 3; ++i) {
        board.swipe(Vector2::up());
        board.settle();
    }
    EXPECT_EQ(board.heroPosition(), Vector2(1.0f, 1.0f));
    EXPECT_TRUE(board.eventsNamed("StartMove").empty());
    EXPECT_EQ(board.fixture.log.count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(board.fixture.log.contains("none of them has the hero as its Next", engine::LogLevel::Error));
}

// The hero is made a child of the platform and the platform is registered as moving. Both are set
// up before the swipe, because the decision is taken when the swipe is read.
TEST(PlayerPadDecisionTest, AHeroRidingAMovingPlatformStartsNoMoveOfItsOwn) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait({.rows = {"#####", "#H..#", "#####"}}));
    engine::GameObject& hero = board.hero().gameObject();
    engine::GameObject& platform = board.fixture.world.createObject("Platform");
    hero.setParent(&platform);
    sixrealms::MovementManager::Instance->addPlatformInMotion(platform);
    board.swipe(Vector2::right());
    board.settle();
    EXPECT_EQ(hero.position().xy(), Vector2(1.0f, 1.0f));
    EXPECT_TRUE(board.eventsNamed("StartMove").empty());

    // The hero is still the platform's child here. Only the registration has gone, so it is the
    // motion and not the parent that held the hero back.
    sixrealms::MovementManager::Instance->removePlatformInMotion(platform);
    board.swipe(Vector2::right());
    board.settle();
    EXPECT_EQ(hero.position().xy(), Vector2(2.0f, 1.0f));
}

// The board is loaded without waiting for a ready hero, since without a pad it never becomes
// ready. Loading ends between 1.4 s and 1.6 s, and the state then goes from Loading to Dead.
TEST(PlayerPadDecisionTest, WithoutAPadTheHeroTurnsDeadWhenLoadingEnds) {
    HeroBoard board;
    ASSERT_TRUE(board.load({.rows = {"####", "#H.#", "####"}, .withPad = false}));
    board.fixture.seconds(1.4);
    EXPECT_EQ(board.hero().State, PlayerState::Loading);
    board.fixture.seconds(0.2);
    EXPECT_EQ(board.hero().State, PlayerState::Dead);
}

}  // namespace
}  // namespace herotest
