// EnemyPairingControllerTest.cpp: the walk with its pauses, turns at walls and signs, car rides, chains and swaps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/Character/DogController.hpp"
#include "Scripts/Enemies/EnemyPairingController.hpp"
#include "Scripts/Items/RailwayController.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/view/Animator.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "tests/Scripts/Enemies/EnemyBoard.hpp"
#include "tests/Scripts/Enemies/PairingBoard.hpp"
#include "tests/Scripts/Player/HeroBoard.hpp"

namespace enemytest {
namespace {

using engine::Vector2;
using sixrealms::DogController;
using sixrealms::EnemyPairingController;
using sixrealms::EnemyPairState;
using sixrealms::MoveEventArgs;

// A board for pairing enemies whose rails are chosen by the test: `rails` is a JSON list of the
// directions a rail allows, and `speed` is its railway speed. `objects` holds further JSON that
// refines the enemies and dogs drawn in the rows.
struct PairBoard : EnemyBoard {
    ::testing::AssertionResult loadPairs(std::vector<std::string> rows, const std::string& objects,
                                         const std::string& rails = "[[1, 0]]", const std::string& speed = "normal") {
        // The rail prefab is written before the board loads, so that rails drawn in the rows are
        // built with this test's directions and speed.
        fixture.addFile("prefabs/TestRail.json", testRailPrefab(rails, speed));
        return load({std::move(rows), pairingLegend(), objects});
    }
    EnemyPairingController& main() { return component<EnemyPairingController>(mainPath); }
    EnemyPairingController& partner() { return component<EnemyPairingController>(partnerPath); }
    Vector2 mainAt() { return positionOf(mainPath); }
    engine::Animator& mainAnimation() { return *object(mainPath).getComponentInChildren<engine::Animator>(); }
    bool mainFacesLeft() { return object(mainPath).getComponentInChildren<engine::SpriteRenderer>()->flipX; }
    std::size_t linesWith(std::string_view fragment) { return enemytest::linesWith(fixture.log, fragment); }
};

/// Records every walking move an enemy announces, with the time it started.
struct MoveLog {
    struct Entry {
        MoveEventArgs args;
        double time;
    };
    std::vector<Entry> moves;
    // The subscription keeps this log's address and a reference to the world. Both must outlive
    // the enemy's announcements, and the log must not be copied or moved to another place in the
    // meantime.
    void listen(EnemyPairingController& enemy, engine::World& world) {
        enemy.StartFollow.subscribe([this, &world](engine::Object*, const MoveEventArgs& e) {
            moves.push_back({e, world.clock().time()});
        });
    }
};

TEST(EnemyPairingControllerTest, ALoneDirecterWalksThreeTilesThenPausesHalfAgainAMoveAndRepeats) {
    PairBoard board;
    ASSERT_TRUE(board.loadPairs({"##########", "#E.......#", "##########"}, mainFields(R"("MovementCounter": 4)")));
    MoveLog log;
    log.listen(board.main(), board.fixture.world);
    // Five moves are needed to see the whole rhythm. The count falls from 4 to 3, 2 and 1 over
    // three moves, the decision at 1 pauses and sets it back to 4, and moves four and five show
    // the walk resuming at its old pace.
    ASSERT_TRUE(board.stepUntil([&] { return log.moves.size() == 5; }));
    EXPECT_EQ(log.moves[0].args.StartPosition, Vector2(1.0f, 1.0f));
    for (std::size_t i = 0; i < log.moves.size(); ++i) {
        EXPECT_EQ(log.moves[i].args.EndPosition, Vector2(2.0f + static_cast<float>(i), 1.0f)) << "move " << i;
        EXPECT_EQ(log.moves[i].args.Direction, Vector2::right());
        EXPECT_FALSE(log.moves[i].args.FlipX.has_value());
    }
    // The pace is measured rather than computed from the move time, because a gap between starts
    // also holds the physics steps spent on ending one move and deciding the next. The pause is
    // then checked as an addition to this gap.
    const double walkGap = log.moves[1].time - log.moves[0].time;
    EXPECT_NEAR(log.moves[2].time - log.moves[1].time, walkGap, 1e-6) << "three moves at an even pace";
    // The pause holds the enemy in Locked for 1.5 × 0.05 s more before the fourth move.
    EXPECT_GE(log.moves[3].time - log.moves[2].time, walkGap + 1.5 * 0.05 - 1e-6);
    EXPECT_NEAR(log.moves[4].time - log.moves[3].time, walkGap, 1e-6);
}

TEST(EnemyPairingControllerTest, AnEnemyStartingAtZeroPausesFirstAndATurnCostsAStepButNoCount) {
    PairBoard board;
    ASSERT_TRUE(board.loadPairs({"#####", "#..E#", "#####"}, ""));
    // The first step goes entirely to the turn. The count is still 0 after it, so the pause begins
    // on the second step, and the enemy has not left its tile after either.
    board.fixture.physicsStep();
    EXPECT_EQ(board.main().CurrentDirection, Vector2::left()) << "the wall ahead turned it";
    EXPECT_EQ(board.main().MovementCounter, 0) << "the turn took the step but not the count";
    EXPECT_EQ(board.main().State, EnemyPairState::Directer);
    board.fixture.physicsStep();
    EXPECT_EQ(board.main().State, EnemyPairState::Locked) << "a count of 0 pauses at once";
    EXPECT_EQ(board.main().MovementCounter, 4);
    EXPECT_EQ(board.mainAt(), Vector2(3.0f, 1.0f));
}

TEST(EnemyPairingControllerTest, AtAJunctionEnemyWallsThenSignsDecideElseTheLeaderReversesKeepingItsFlip) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Vector2 heading;
    };
    // The enemy heads right into a wall with both of its sides open.
    const Case cases[] = {
        {"no wall and no sign: it turns back", {"####", "#.##", "#E##", "#.##", "####"}, Vector2::left()},
        {"an enemy wall above: down", {"####", "#W##", "#E##", "#.##", "####"}, Vector2::down()},
        {"an enemy wall below: up", {"####", "#.##", "#E##", "#W##", "####"}, Vector2::up()},
        {"a sign behind it: the sign's way", {"####", "#.##", "^E##", "#.##", "####"}, Vector2::up()},
        {"an enemy wall ahead shuts the way as a wall does", {"#####", "#.###", "#EW.#", "#.###", "#####"},
         Vector2::left()},
    };
    for (const Case& c : cases) {
        PairBoard board;
        std::vector<std::string> rows = c.rows;
        ASSERT_TRUE(board.loadPairs(rows, mainFields(R"("MovementCounter": 4)"))) << c.name;
        // One step is enough, and more would spoil the position check: the turn takes this step,
        // and the next one could already start a move along the new heading.
        board.fixture.physicsStep();
        EXPECT_EQ(board.main().CurrentDirection, c.heading) << c.name;
        EXPECT_EQ(board.mainAt(), Vector2(1.0f, 2.0f)) << c.name << ": a turn moves nothing";
    }
}

TEST(EnemyPairingControllerTest, TheReversedLeaderKeepsItsFlipUntilItsFirstMoveEnds) {
    PairBoard fresh;
    ASSERT_TRUE(fresh.loadPairs({"#####", "#..##", "#..E#", "#..##", "#####"}, mainFields(R"("MovementCounter": 4)")));
    fresh.fixture.physicsStep();
    ASSERT_EQ(fresh.main().CurrentDirection, Vector2::left());
    EXPECT_FALSE(fresh.mainFacesLeft()) << "the reverse turns no sprite";
    // The turn used up the first step, so a second one is needed to start the move.
    fresh.fixture.physicsStep();
    EXPECT_EQ(fresh.main().State, EnemyPairState::Locked) << "its first move left is under way";
    EXPECT_FALSE(fresh.mainFacesLeft()) << "still the old flip during the move";
    // The wait is for the end of Locked and not for a position, because the flip belongs to the
    // end of the move.
    ASSERT_TRUE(fresh.stepUntil([&] { return fresh.main().State != EnemyPairState::Locked; }));
    EXPECT_EQ(fresh.mainAt(), Vector2(2.0f, 2.0f));
    EXPECT_TRUE(fresh.mainFacesLeft()) << "the flip follows at the end of the move";
}

TEST(EnemyPairingControllerTest, ASideTurnUpOrDownTakesTheOpenSideAndAVerticalOneTurnsTheSprite) {
    struct Case {
        std::vector<std::string> rows;
        std::string fields;
        Vector2 heading;
        bool facesLeftSoon;
    };
    // The first two boards are one column wide, so whatever further turns the enemy makes during
    // the wait are vertical too and leave its sprite facing right.
    const Case cases[] = {
        {{"####", "#.##", "#E##", "####"}, R"("MovementCounter": 4)", Vector2::up(), false},
        {{"####", "####", "#E##", "#.##", "####"}, R"("MovementCounter": 4)", Vector2::down(), false},
        // Heading up into a wall with only the left open: it turns left and the sprite turns 0.25 s later.
        {{"####", "####", "#.E#", "####"}, R"("MovementCounter": 4, "CurrentDirection": [0, 1])", Vector2::left(), true},
    };
    for (const Case& c : cases) {
        PairBoard board;
        ASSERT_TRUE(board.loadPairs(c.rows, mainFields(c.fields)));
        board.fixture.physicsStep();
        EXPECT_EQ(board.main().CurrentDirection, c.heading);
        // 0.27 s is just past the 0.25 s delay of the sprite's turn, so the check sees the flip
        // soon after it is due.
        board.fixture.seconds(0.27);
        EXPECT_EQ(board.mainFacesLeft(), c.facesLeftSoon);
    }
}

// --- car rides -----------------------------------------------------------------------------------------------

TEST(EnemyPairingControllerTest, AMoveEndingOnRailsRidesAtTheRailwaySpeedAndLeavesAsDirecter) {
    struct Case {
        const char* speed;
        float moveTime;
    };
    // Each speed halves the tile time of the one before: 0.3 s, 0.15 s and 0.075 s.
    for (const Case c : {Case{"slow", 0.3f}, Case{"normal", 0.15f}, Case{"fast", 0.075f}}) {
        PairBoard board;
        ASSERT_TRUE(board.loadPairs({"#########", "#E.RRR..#", "#########"}, mainFields(R"("MovementCounter": 4)"),
                                    "[[1, 0]]", c.speed));
        // Auto shows between the end of the walking move onto the rail and the start of the first
        // car tile. The railway's tile time is taken over by the step after it, which is why the
        // move time is read only then.
        ASSERT_TRUE(board.stepUntil([&] { return board.main().State == EnemyPairState::Auto; })) << c.speed;
        EXPECT_EQ(board.mainAt(), Vector2(3.0f, 1.0f)) << c.speed << ": the move onto the first rail";
        board.fixture.physicsStep();
        EXPECT_EQ(board.main().moveTime, c.moveTime) << c.speed;
        EXPECT_TRUE(board.main().isRailway());
        EXPECT_EQ(board.mainAnimation().triggerCount("IsRailwayStarting"), 1) << c.speed;
        const double started = board.fixture.world.clock().time();
        // Rails lie at x = 3, 4 and 5, so the ride ends at x = 6. The position alone would not do:
        // the enemy may stand there while still Locked, before its new state is set.
        ASSERT_TRUE(board.stepUntil([&] { return board.mainAt() == Vector2(6.0f, 1.0f) &&
                                                 board.main().State != EnemyPairState::Locked; }, 400))
            << c.speed;
        // Three car tiles (the last leaves the rails), each about the railway's time.
        EXPECT_NEAR(board.fixture.world.clock().time() - started, 3 * c.moveTime, 3 * (1.0 / 30.0) + 1e-6) << c.speed;
        EXPECT_EQ(board.main().State, EnemyPairState::Directer) << c.speed;
        EXPECT_FALSE(board.main().isRailway());
        EXPECT_EQ(board.mainAnimation().triggerCount("IsRailwayEnding"), 1) << c.speed << ": once, on leaving";
        EXPECT_EQ(board.main().moveTime, c.moveTime) << c.speed << ": the car's time stays";
        // The two walking moves from x = 1 to x = 3 had brought the count down from 4 to 2.
        // Finding 4 here means that the ride ends with a full count, good for three moves before
        // the next pause.
        EXPECT_EQ(board.main().MovementCounter, 4) << c.speed;
    }
}

TEST(EnemyPairingControllerTest, ACarKeepsItsHeadingWhereTheTileAllowsItElseTakesTheFirstDirection) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Vector2 leaves;
        Vector2 end;
    };
    // 'J' allows up, then right.
    const Case cases[] = {
        {"coming on rails heading right, it keeps right", {"#######", "###.###", "#E.RJ.#", "#######"}, Vector2::right(),
         {5.0f, 1.0f}},
        {"walking onto the rail, no heading yet: the first direction", {"#######", "###.###", "#E.J..#", "#######"},
         Vector2::up(), {3.0f, 2.0f}},
    };
    for (const Case& c : cases) {
        PairBoard board;
        ASSERT_TRUE(board.loadPairs(c.rows, mainFields(R"("MovementCounter": 4)")));
        const sixrealms::RailwayController* junction = nullptr;
        // In the first case the enemy is already Auto on the plain rail before the junction.
        // Asking for a railway with two directions skips that stop, and the null check covers the
        // time before a railway is touched.
        ASSERT_TRUE(board.stepUntil([&] {
            junction = board.main().currentRailway();
            return board.main().State == EnemyPairState::Auto && junction && junction->Autorizations.size() == 2;
        })) << c.name;
        board.fixture.physicsStep();
        EXPECT_EQ(board.main().CurrentDirection, c.leaves) << c.name;
        ASSERT_TRUE(board.stepUntil([&] { return board.main().State == EnemyPairState::Directer; })) << c.name;
        EXPECT_EQ(board.mainAt(), c.end) << c.name << ": off the rails, walking again";
        // The remembered car heading is cleared on leaving, so a later ride starts without one, as
        // the second case does.
        EXPECT_EQ(board.main().previousDirection(), Vector2::zero());
    }
}

TEST(EnemyPairingControllerTest, ARailwayAheadRunningAgainstTheEnemyClosesTheWay) {
    PairBoard board;
    ASSERT_TRUE(board.loadPairs({"######", "#.E.R#", "######"}, mainFields(R"("MovementCounter": 4)"), "[[-1, 0]]"));
    // The enemy starts at x = 2 and the rail lies at x = 4. It walks one tile to x = 3, finds the
    // rail's only direction pointing back at it, and reverses there as it would before a wall.
    ASSERT_TRUE(board.stepUntil([&] { return board.main().CurrentDirection == Vector2::left(); }));
    EXPECT_EQ(board.mainAt(), Vector2(3.0f, 1.0f)) << "the rail leaves only toward it: it turned before it";
    // It turned before entering the rail, so no railway contact is left counted.
    EXPECT_EQ(board.main().railwayCountCollision(), 0);
}

TEST(EnemyPairingControllerTest, ACarOrADecisionWithoutADirectionToReadStaysPutAndSaysSoOnce) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::string fields;
        std::string rails;
        const char* line;
    };
    // In the first two cases the enemy is already a car and cannot choose its next tile. In the
    // third it walks and cannot tell whether the rail ahead is open, so it stays where it is
    // instead of turning back.
    const Case cases[] = {
        {"a car on no railway", {"#####", "#E..#", "#####"}, R"("State": "Auto")", "[[1, 0]]", "touches no railway"},
        {"a car on a railway without directions", {"#####", "#Q..#", "#####"}, R"("State": "Auto")", "[]",
         "its railway has no Autorizations"},
        {"a railway ahead without directions", {"#####", "#ER.#", "#####"}, R"("MovementCounter": 4)", "[]",
         "a railway ahead has no Autorizations"},
    };
    for (const Case& c : cases) {
        PairBoard board;
        ASSERT_TRUE(board.loadPairs(c.rows, mainFields(c.fields), c.rails)) << c.name;
        const Vector2 start = board.mainAt();
        // The same obstacle is met again on later steps. Twenty of them show that the enemy does
        // not drift and that the log line is not repeated.
        for (int i = 0; i < 20; ++i) board.fixture.physicsStep();
        EXPECT_EQ(board.mainAt(), start) << c.name;
        EXPECT_EQ(board.linesWith(c.line), 1u) << c.name;
    }
}

// --- the tunnel's hold is kept ---------------------------------------------------------------------------------

TEST(EnemyPairingControllerTest, AHoldSetDuringAPauseOrACarTileOutlastsIt) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::string fields;
        EnemyPairState hold;
    };
    // A count of 1 makes the first step a pause, while a count of 4 makes it a walk. The car case
    // first walks onto the rail at x = 2 and gets its hold on the following car tile.
    const Case cases[] = {
        {"Waiting during the pause", {"#####", "#E..#", "#####"}, R"("MovementCounter": 1)", EnemyPairState::Waiting},
        {"Dead during the pause", {"#####", "#E..#", "#####"}, R"("MovementCounter": 1)", EnemyPairState::Dead},
        {"Waiting during a car tile", {"######", "#ERRR#", "######"}, R"("MovementCounter": 4)", EnemyPairState::Waiting},
        {"Waiting during a walk", {"######", "#E...#", "######"}, R"("MovementCounter": 4)", EnemyPairState::Waiting},
    };
    for (const Case& c : cases) {
        PairBoard board;
        ASSERT_TRUE(board.loadPairs(c.rows, mainFields(c.fields))) << c.name;
        // The car case is recognized by its name, so that name has to keep the word "car" and the
        // other names must not contain it.
        const bool car = std::string(c.name).find("car") != std::string::npos;
        if (car) {
            ASSERT_TRUE(board.stepUntil([&] { return board.main().State == EnemyPairState::Auto; })) << c.name;
        }
        // This step starts the pause, the car tile or the walk, so that the hold is written while
        // the enemy is Locked.
        board.fixture.physicsStep();
        ASSERT_EQ(board.main().State, EnemyPairState::Locked) << c.name;
        board.main().State = c.hold;  // as a dog tunnel does when it takes the enemy over
        // Half a second is longer than the pause, a car tile of 0.15 s or a walking move. Their
        // end may release the enemy only if it is still Locked; setting Directer regardless would
        // wipe out the hold.
        board.fixture.seconds(0.5);
        EXPECT_EQ(board.main().State, c.hold) << c.name;
    }
}

// --- chains --------------------------------------------------------------------------------------------------

/// A preattached chain heading right: main at x, its dog behind it, the partner closing the chain.
std::string chainObjects(const std::string& partnerDog = R"("@Items/Dog1")") {
    // Links are written from both sides: the two enemies name each other and the dog, and the dog
    // names the main enemy as Next and the partner as Previous. `partnerDog` is raw JSON, so a
    // reference needs its own quotes and "null" leaves the link empty.
    return mainFields(R"("MovementCounter": 4, "PreattachedDogs": true, "PairController": "@Enemies/EnemyPairingPartner",
                         "AttachedDog": "@Items/Dog1", "Dogs": ["@Items/Dog1"])") +
           ", " +
           refine(partnerPath, "EnemyPairingController",
                  R"("State": "Follower", "PairController": "@Enemies/EnemyPairingMain", "Dogs": ["@Items/Dog1"],
                     "AttachedDog": )" + partnerDog) +
           ", " +
           refine("Items/Dog1", "DogController",
                  R"("State": "Follow", "moveTime": 0.05, "Next": "@Enemies/EnemyPairingMain",
                     "Previous": "@Enemies/EnemyPairingPartner")");
}

TEST(EnemyPairingControllerTest, APreattachedChainIsWiredOnTheFirstDecisionAndItsDogTurnsDeadly) {
    PairBoard board;
    ASSERT_TRUE(board.loadPairs({"##########", "#PDE.....#", "##########"}, chainObjects()));
    DogController& dog = board.component<DogController>("Items/Dog1");
    ASSERT_FALSE(dog.DeathTouchBoxCollider->enabled());
    // One step covers both the wiring and the first move. The dog's touch was off before it, so
    // the checks below show what the first decision changed.
    board.fixture.physicsStep();
    EXPECT_FALSE(board.main().PreattachedDogs);
    EXPECT_TRUE(dog.DeathTouchBoxCollider->enabled());
    EXPECT_TRUE(dog.AnimationControl->getBool("IsEnemy"));
    EXPECT_EQ(dog.Follower.component(), &board.main());
    // The chain consists of two enemies and one dog, which gives 3.
    EXPECT_EQ(board.main().AtachedCount(), 3);
    EXPECT_EQ(board.main().MovementCounter, 3) << "and the first move started in the same step";
}

TEST(EnemyPairingControllerTest, AFollowerMovesOnlyOnItsPairsMovesOntoWhereItsDogWas) {
    PairBoard board;
    ASSERT_TRUE(board.loadPairs({"##########", "#PDE.....#", "##########"}, chainObjects()));
    // Its own physics steps move nothing, whatever its count says.
    board.partner().MovementCounter = 4;
    // Three moves take the leader from x = 3 to x = 6. Requiring Directer as well catches the
    // moment after the third move has ended and before the pause locks it.
    ASSERT_TRUE(board.stepUntil([&] { return board.mainAt() == Vector2(6.0f, 1.0f) &&
                                             board.main().State == EnemyPairState::Directer; }));
    // The dog and the partner may still be finishing their last tile when the leader is done, so
    // they get one more move time. They end at 2 + 3 = 5 and 1 + 3 = 4.
    board.fixture.seconds(0.05);
    EXPECT_EQ(board.positionOf("Items/Dog1"), Vector2(5.0f, 1.0f));
    EXPECT_EQ(board.positionOf(partnerPath), Vector2(4.0f, 1.0f)) << "three moves behind, one link each";
    // During the pause nothing behind the leader moves.
    ASSERT_TRUE(board.stepUntil([&] { return board.main().State == EnemyPairState::Locked &&
                                             board.main().MovementCounter == 4; }));
    const Vector2 partnerBefore = board.positionOf(partnerPath);
    // 0.04 s stays within the pause of 1.5 × 0.05 = 0.075 s, so no new move of the leader can pull
    // the partner along.
    board.fixture.seconds(0.04);
    EXPECT_EQ(board.positionOf(partnerPath), partnerBefore);
    EXPECT_EQ(board.partner().State, EnemyPairState::Follower);
}

TEST(EnemyPairingControllerTest, AFollowerWithoutAnAttachedDogStaysAndSaysSoOnce) {
    PairBoard board;
    ASSERT_TRUE(board.loadPairs({"##########", "#PDE.....#", "##########"},
                                chainObjects("null")));
    // The leader still makes its three moves, so the missing link holds back the partner alone.
    // The partner is asked to follow on each of them, yet the log line appears once.
    ASSERT_TRUE(board.stepUntil([&] { return board.mainAt() == Vector2(6.0f, 1.0f); }));
    EXPECT_EQ(board.positionOf(partnerPath), Vector2(1.0f, 1.0f));
    EXPECT_EQ(board.linesWith("has no AttachedDog"), 1u);
}

TEST(EnemyPairingControllerTest, ATrappedLeaderHandsTheLeadToItsPairWhichTakesTheReversedHeading) {
    PairBoard board;
    ASSERT_TRUE(board.loadPairs({"########", "#...PDE#", "########"}, chainObjects()));
    // The whole swap happens in this one step: states, headings and the dog's leader change
    // together, before anyone has moved.
    board.fixture.physicsStep();
    EXPECT_EQ(board.main().State, EnemyPairState::Follower);
    EXPECT_TRUE(board.main().GoBack);
    EXPECT_EQ(board.main().CurrentDirection, Vector2::left());
    EXPECT_EQ(board.partner().State, EnemyPairState::Directer);
    EXPECT_TRUE(board.partner().GoBack);
    // The partner takes the heading already reversed by the old leader. Reversing it once more
    // would send it right, back into its own chain.
    EXPECT_EQ(board.partner().CurrentDirection, Vector2::left());
    DogController& dog = board.component<DogController>("Items/Dog1");
    EXPECT_EQ(dog.Follower.component(), &board.partner()) << "the dog now follows the new leader";
    // The new leader's sprite turns with the 0.25 s delay, which 0.3 s covers.
    board.fixture.seconds(0.3);
    EXPECT_TRUE(board.partner().gameObject().getComponentInChildren<engine::SpriteRenderer>()->flipX)
        << "the new leader turned to face its way";
    // The chain runs the other way: the partner leads, the dog steps onto the partner's tile, the main enemy
    // onto the dog's.
    EXPECT_TRUE(board.stepUntil([&] {
        // All three positions must hold in the same step. From x = 4, 5 and 6 the members have
        // gone two tiles left, to 2, 3 and 4, so the chain has kept its spacing and its order.
        return board.positionOf(partnerPath) == Vector2(2.0f, 1.0f) &&
               board.positionOf("Items/Dog1") == Vector2(3.0f, 1.0f) && board.mainAt() == Vector2(4.0f, 1.0f);
    }));
}

TEST(EnemyPairingControllerTest, ATrappedLoneEnemyJustReverses) {
    PairBoard board;
    ASSERT_TRUE(board.loadPairs({"#####", "#..E#", "#####"}, mainFields(R"("MovementCounter": 4)")));
    // With no pair to take over, the enemy stays Directer and GoBack stays false. That sets this
    // dead end apart from the one where a chain swaps its leader.
    board.fixture.physicsStep();
    EXPECT_EQ(board.main().CurrentDirection, Vector2::left());
    EXPECT_EQ(board.main().State, EnemyPairState::Directer);
    EXPECT_FALSE(board.main().GoBack);
    board.fixture.seconds(0.27);
    EXPECT_TRUE(board.mainFacesLeft()) << "a dead end turns the sprite after 0.25 s";
}

// --- looks and the death touch -------------------------------------------------------------------------------

TEST(EnemyPairingControllerTest, TheLookAndTheDeathTouchFollowTheType) {
    struct Case {
        const char* type;
        const char* sprite;
        Vector2 touch;
    };
    // Half of 1.1 is 0.55, just beyond the 0.5 from a tile's centre to its edge, while half of 0.9
    // is 0.45 and stays inside. This difference decides whether a hero on the next tile is
    // touched.
    for (const Case c : {Case{"Warlock", "warlock_", {1.1f, 1.1f}}, Case{"Hobgoblin", "hobgoblin_", {0.9f, 0.9f}}}) {
        PairBoard board;
        // Looping keeps the enemy in place while its look is checked. The heading is set to the
        // left because a sprite facing right would not show that the flip is applied.
        ASSERT_TRUE(board.loadPairs({"#####", "#E..#", "#####"},
                                    mainFields(std::string(R"("State": "Looping", "CurrentDirection": [-1, 0], "PairType": ")") +
                                               c.type + "\"")));
        board.fixture.physicsStep();
        EXPECT_EQ(board.main().deathTouch()->size(), c.touch) << c.type;
        const auto* drawn = board.object(mainPath).getComponentInChildren<engine::SpriteRenderer>();
        // Only the start of the sprite's name is compared, so the check does not depend on which
        // of the type's images is showing.
        EXPECT_TRUE(drawn->sprite.starts_with(c.sprite)) << c.type << ": " << drawn->sprite;
        EXPECT_TRUE(drawn->flipX) << c.type;
        EXPECT_EQ(board.mainAnimation().triggerCount("IsLocked"), 1) << c.type << ": a looping enemy shows it";
        board.fixture.seconds(0.5);
        EXPECT_EQ(board.mainAt(), Vector2(1.0f, 1.0f)) << c.type << ": looping, it never moves";
    }
}

TEST(EnemyPairingControllerTest, AHeroOnTheTileBesideAWarlockDiesButNotBesideAHobgoblinNorDiagonally) {
    struct Case {
        const char* type;
        std::vector<std::string> rows;
        bool dies;
    };
    // The second case puts the hero diagonally above a Warlock, where the larger touch must not
    // kill. The third repeats the first board with the smaller touch.
    const Case cases[] = {
        {"Warlock", {"#####", "#...#", "#HE.#", "#####"}, true},
        {"Warlock", {"#####", "#H..#", "#.E.#", "#####"}, false},
        {"Hobgoblin", {"#####", "#...#", "#HE.#", "#####"}, false},
    };
    for (const Case& c : cases) {
        herotest::HeroBoard board;
        herotest::Board drawn{c.rows};
        // The enemy is Looping, so it cannot walk into the hero, and a death can come only from
        // the reach of its touch.
        drawn.legend = R"("E": {"prefab": "prefabs/EnemyPairing.json", "name": "EnemyPairingMain", "parent": "Enemies",
                                "components": {"EnemyPairingController": {"State": "Looping", "PairType": ")" +
                       std::string(c.type) + R"("}}})";
        drawn.mapParents = R"([{"name": "Enemies", "tag": "Enemies"}])";
        ASSERT_TRUE(board.load(drawn));
        // The hero's state is read after the loading time, when the touch has had a chance to act
        // on the hero.
        board.fixture.seconds(herotest::HeroBoard::loadingTime);
        EXPECT_EQ(board.hero().State == sixrealms::PlayerState::Dead, c.dies) << c.type << " " << c.rows[1];
    }
}

}  // namespace
}  // namespace enemytest
