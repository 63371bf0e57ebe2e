// DogControllerTest.cpp: a chain's forward and go-back steps, the dogs' facing and their scripted tunnel paths.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Scripts/Character/DogController.hpp"
#include "Scripts/Extensions/IFollower.hpp"
#include "tests/Scripts/Character/CompanionBoard.hpp"

namespace companiontest {
namespace {

using engine::Vector2;
using herotest::HeroBoard;
using sixrealms::DogController;
using sixrealms::DogControllerState;
using sixrealms::FollowerControllerState;

/// Hero on x = 5, Dog3 next to it, then Dog2, Dog1 and the follower on x = 1.
std::string threeDogChain() {
    // Adds to the hero and follower links a chain that must agree in both directions: Next points
    // towards the hero, Previous towards the follower. The hero's Dogs list starts with the dog
    // nearest to it, Dog3, because the legend numbers dogs from left to right. The later entries
    // for Player and Thief add members to objects that heroWithFollower already names.
    return heroWithFollower() + R"(,
        {"path": "Player", "components": {"PlayerController": {"Dogs": ["@Items/Dog3", "@Items/Dog2", "@Items/Dog1"]}}},
        {"path": "Thief", "components": {"FollowerController": {"State": "FollowDogs", "NextDog": "@Items/Dog1"}}},
        {"path": "Items/Dog3", "components": {"DogController": {"State": "Follow", "Next": "@Player", "Previous": "@Items/Dog2"}}},
        {"path": "Items/Dog2", "components": {"DogController": {"State": "Follow", "Next": "@Items/Dog3", "Previous": "@Items/Dog1"}}},
        {"path": "Items/Dog1", "components": {"DogController": {"State": "Follow", "Next": "@Items/Dog2", "Previous": "@Thief"}}})";
}

// Connects each dog to the hero itself and not to its neighbour in Next, so one hero step reaches
// the whole chain. Call it after loading, once Dog1 to Dog3 exist.
void connectAll(HeroBoard& board) {
    for (int i = 1; i <= 3; ++i) dog(board, i).ConnectFollower(engine::InterfaceRef<sixrealms::IFollower>(&board.hero()));
}

// Rows are listed from the top and y counts up from the bottom row, so the middle row is y = 1.
// The column gives x: the follower starts on 1, the dogs on 2, 3 and 4, the hero on 5.
TEST(DogControllerTest, AForwardStepShiftsTheChainOneLinkAndAGoBackStepShiftsItBack) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait({.rows = {"########", "#FDDDH.#", "########"}, .legend = companionLegend(),
                                   .objects = threeDogChain()}));
    connectAll(board);
    board.swipe(Vector2::right());
    board.settle();
    EXPECT_EQ(board.heroPosition(), Vector2(6.0f, 1.0f));
    EXPECT_EQ(at(board, "Items/Dog3"), Vector2(5.0f, 1.0f)) << "the first dog ends on the hero's start tile";
    EXPECT_EQ(at(board, "Items/Dog2"), Vector2(4.0f, 1.0f));
    EXPECT_EQ(at(board, "Items/Dog1"), Vector2(3.0f, 1.0f));
    EXPECT_EQ(at(board, "Thief"), Vector2(2.0f, 1.0f));
    EXPECT_FALSE(dog(board, 1).AnimationControl->getBool("IsMoving")) << "the hero's stop stops the dogs";

    // Onto its own first dog: the whole chain walks backwards, the follower in front along its own heading.
    board.swipe(Vector2::left());
    // The hero heads for x = 5, where Dog3 stands after the first step. Each member moves one tile
    // left, so all five end where they began.
    board.settle();
    EXPECT_EQ(board.heroPosition(), Vector2(5.0f, 1.0f));
    EXPECT_EQ(at(board, "Items/Dog3"), Vector2(4.0f, 1.0f));
    EXPECT_EQ(at(board, "Items/Dog2"), Vector2(3.0f, 1.0f));
    EXPECT_EQ(at(board, "Items/Dog1"), Vector2(2.0f, 1.0f)) << "the last dog ends on the follower's former tile";
    EXPECT_EQ(at(board, "Thief"), Vector2(1.0f, 1.0f));
    EXPECT_EQ(board.fixture.log.count(engine::LogLevel::Error), 0u);
}

// Uses the same chain but changes two dogs after connecting them: Dog3 still hears the hero's step
// and must ignore it, while Dog2 must turn.
TEST(DogControllerTest, ADogThatIsAloneIgnoresItsOwnersStepsAndOneMovingAgainstItsFacingTurnsAtTheEnd) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait({.rows = {"########", "#FDDDH.#", "########"}, .legend = companionLegend(),
                                   .objects = threeDogChain()}));
    connectAll(board);
    dog(board, 3).State = DogControllerState::Alone;
    // With flipX set the dog faces left, so the step to the right goes against its facing.
    dog(board, 2).sprite()->flipX = true;
    board.swipe(Vector2::right());
    // Checked straight after the swipe: a turning step sets IsTurning in place of IsMoving.
    EXPECT_TRUE(dog(board, 2).AnimationControl->getBool("IsTurning"));
    EXPECT_FALSE(dog(board, 2).AnimationControl->getBool("IsMoving"));
    board.fixture.seconds(0.1);
    EXPECT_TRUE(dog(board, 2).sprite()->flipX) << "the facing changes only when the move ends";
    board.settle();
    EXPECT_FALSE(dog(board, 2).sprite()->flipX);
    EXPECT_FALSE(dog(board, 2).AnimationControl->getBool("IsTurning"));
    EXPECT_EQ(at(board, "Items/Dog3"), Vector2(4.0f, 1.0f)) << "alone: it stays";
    // Dog2 goes from x = 3 to the tile where its Next stands, not to one behind it. As Dog3 did
    // not leave, both end on x = 4.
    EXPECT_EQ(at(board, "Items/Dog2"), Vector2(4.0f, 1.0f)) << "it still steps onto its Next's tile";
}

/// A leader that is not the hero, for the hostile look.
class Leader : public engine::Component, public sixrealms::IFollower {};

// Starts each tunnel routine directly on one dog and records the whole tiles it crosses and the
// moment it first moves. The tunnel never starts a routine here, so a failure points at the dog's
// own path or waits.
TEST(DogControllerTest, TheScriptedRoutinesWalkTheirTilesAfterTheirWaits) {
    HeroBoard board;
    ASSERT_TRUE(board.load({.rows = {"H######", "#.....#", "#.....#", "#T.D..#", "#######"},
                            .legend = companionLegend(), .withPad = false}));
    board.fixture.frames(2);
    DogController& d = dog(board, 1);
    d.DogTunnel = &board.fixture.component<sixrealms::DogTunnelController>("Items/DogTunnel1");
    // One moveTime is the unit in which the waits below are counted.
    const float t = d.moveTime;
    // The path leaves out the start tile, and waits is the number of moveTimes before the dog
    // first moves. The routine is kept as a function so that it is made only when the dog already
    // stands on its start.
    struct Run {
        const char* name;
        Vector2 start;
        std::function<engine::Routine()> routine;
        std::vector<Vector2> path;
        int waits;
    };
    // With direction 1, going in walks towards lower x and coming out towards higher x. The first
    // climbing step is also a step along: from (4, 1), two along and two up gives x = 3 and 2,
    // then (1, 2) and (1, 3). Coming down mirrors this: the last step down also goes one along, to
    // (2, 1), before the walk begins. Coming out has one wait of its own, to which the last
    // argument adds, so 2 makes three.
    const std::vector<Run> runs = {
        {"in: two along, two up", {4, 1}, [&] { return d.MoveToPositionInTunnel(2, 2, 1.0f); },
         {{3, 1}, {2, 1}, {1, 2}, {1, 3}}, 0},
        {"out: one down, three along", {1, 2}, [&] { return d.MoveToPositionOutTunnel(3, 1, 1.0f, 0); },
         {{2, 1}, {3, 1}, {4, 1}, {5, 1}}, 1},
        {"out after two more waits", {1, 3}, [&] { return d.MoveToPositionOutTunnel(1, 2, 1.0f, 2); },
         {{1, 2}, {2, 1}, {3, 1}}, 3},
        {"top: two up", {1, 1}, [&] { return d.MoveToPositionTopTunnel(2); }, {{1, 2}, {1, 3}}, 0},
        {"in with no climb", {2, 1}, [&] { return d.MoveToPositionInTunnel(1, 0, 1.0f); }, {{1, 1}}, 0},
        {"near: three along, leftwards", {4, 1}, [&] { return d.MoveToPositionNearTunnel(3, -1.0f); },
         {{3, 1}, {2, 1}, {1, 1}}, 0},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        d.gameObject().setPosition(r.start);
        // The runs share one dog, so its place and state are set back before each of them.
        d.State = DogControllerState::Alone;
        const double begin = board.fixture.world.clock().time();
        d.startRoutine(r.routine());
        // The tiles it stands on, frame by frame, and when it first leaves its start.
        std::vector<Vector2> tiles{r.start};
        // The value stays -1 if the dog never moves, which then fails the lower bound below even
        // for a run without waits.
        double leftAt = -1.0;
        // The longest run has three waits and three steps, so sixty frames must cover six
        // moveTimes; a much longer moveTime would cut its path short.
        for (int frame = 0; frame < 60; ++frame) {
            board.fixture.frames(1);
            const Vector2 p = at(board, "Items/Dog1");
            if (leftAt < 0.0 && p != r.start) leftAt = board.fixture.world.clock().time() - begin;
            // Positions between tiles are skipped, and a tile is noted once however many frames
            // the dog stands on it. A detour over another whole tile would show up in the list.
            if (p.x == std::floor(p.x) && p.y == std::floor(p.y) && p != tiles.back()) tiles.push_back(p);
        }
        std::vector<Vector2> expected{r.start};
        expected.insert(expected.end(), r.path.begin(), r.path.end());
        EXPECT_EQ(tiles, expected);
        // The two bounds enclose one moveTime: with three waits the dog must leave no earlier than
        // 3t and before 4t.
        EXPECT_GE(leftAt, t * static_cast<float>(r.waits));
        EXPECT_LT(leftAt, t * static_cast<float>(r.waits + 1));
    }
    // Each run resets the state, so this reads what the last one, the walk past the tunnel, left
    // behind.
    EXPECT_EQ(d.State, DogControllerState::Follow) << "a dog that came down or walked past belongs to its chain";
}

// Changes the dog's owner between routines and reads IsEnemy after each start. No frame runs in
// between, so a routine must set the flag before its first wait.
TEST(DogControllerTest, ADogComingDownLooksHostileExactlyWhenItsOwnerIsNotTheHero) {
    HeroBoard board;
    ASSERT_TRUE(board.load({.rows = {"H####", "#.D.#", "#T..#", "#####"}, .legend = companionLegend(),
                            .withPad = false}));
    board.fixture.frames(2);
    DogController& d = dog(board, 1);
    EXPECT_FALSE(d.AnimationControl->getBool("IsEnemy"));
    // Any component that is an IFollower can lead a dog, and this one is plainly not the hero.
    Leader& enemy = board.fixture.object("Items").addComponent<Leader>();
    d.ConnectFollower(engine::InterfaceRef<sixrealms::IFollower>(&enemy));
    d.startRoutine(d.MoveToPositionOutTunnel(0, 1, 1.0f, 0));
    EXPECT_TRUE(d.AnimationControl->getBool("IsEnemy"));
    // The enemy is disconnected before the hero takes over; a count of zero shows that its steps
    // no longer reach the dog.
    d.DisconnectFollower(engine::InterfaceRef<sixrealms::IFollower>(&enemy));
    EXPECT_EQ(enemy.StartFollow.subscriberCount(), 0u);
    d.ConnectFollower(engine::InterfaceRef<sixrealms::IFollower>(&board.hero()));
    d.startRoutine(d.MoveToPositionNearTunnel(1, 1.0f));
    EXPECT_FALSE(d.AnimationControl->getBool("IsEnemy"));
    // Going in is started while the hero owns the dog, and the flag stays off.
    d.startRoutine(d.MoveToPositionInTunnel(0, 0, 1.0f));
    EXPECT_FALSE(d.AnimationControl->getBool("IsEnemy"));
}

}  // namespace
}  // namespace companiontest
