// PlayerMovesTest.cpp: the hero's timed moves: the glide, facing, pushes, the follower forms, loading and death.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/Character/FollowerController.hpp"
#include "tests/Scripts/Player/HeroBoard.hpp"

namespace herotest {
namespace {

using engine::Vector2;
using sixrealms::FollowerControllerState;
using sixrealms::PlayerState;

// The glide is sampled once a frame and compared with a straight line in time, so both its speed
// and its two ends are checked.
TEST(PlayerMovesTest, TheGlideStartsOnTheStartTileAndEndsExactlyOnTheNextWithinTheMoveTime) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait({.rows = {"#####", "#H..#", "#####"}}));
    board.pressAndDrag(Vector2::right());
    const double startTime = board.fixture.world.clock().time();
    // The start value 0 differs from the hero's tile at x = 1. The check after the release
    // therefore also proves that StartMove was raised, and raised before the glide moved the hero.
    float xAtStart = 0.0f;
    board.hero().StartMove.subscribe(
        [&](engine::Object*, const sixrealms::MoveEventArgs&) { xAtStart = board.heroPosition().x; });
    board.release();  // the move starts in the physics step of this frame
    EXPECT_EQ(xAtStart, 1.0f);
    std::vector<float> xs{board.heroPosition().x};
    while (board.hero().State == PlayerState::Locked) {
        board.fixture.frames(1);
        xs.push_back(board.heroPosition().x);
        ASSERT_EQ(board.hero().gameObject().position().z, 0.0f);
        // The bound on the samples makes a move that never ends fail here and not loop forever.
        ASSERT_LT(xs.size(), 20u);
    }
    const double duration = board.fixture.world.clock().time() - startTime;
    EXPECT_GE(duration, sixrealms::PlayerController::playerMoveTime);
    EXPECT_LE(duration, sixrealms::PlayerController::playerMoveTime + 2 * testsupport::SceneFixture::frameTime);
    // The first stage ran inside the physics step (0.02 s), then each frame adds its own time.
    ASSERT_EQ(xs.size(), 5u);
    constexpr float moveTime = sixrealms::PlayerController::playerMoveTime;
    constexpr float frame = testsupport::SceneFixture::frameTime;
    // The last sample is left out of the formula because the end is set exactly on the tile and
    // does not follow the line. Of the five samples, i = 0 to 3 must lie at 1 + (0.02 + i * frame)
    // / moveTime, and the fifth must equal 2 without tolerance.
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        EXPECT_NEAR(xs[i], 1.0f + (engine::Clock::fixedDeltaTime + frame * static_cast<float>(i)) / moveTime, 1e-5f)
            << "frame " << i;
    }
    EXPECT_EQ(xs.back(), 2.0f);
}

// The side is judged from x = 0. The hero in "...H" stands at x = 3 and faces left, while the one
// in "H..." stands at x = 0 itself and is not flipped.
TEST(PlayerMovesTest, AfterLoadingTheHeroFacesTheMiddleOfTheBoard) {
    struct Case {
        std::vector<std::string> rows;
        bool facesLeft;
    };
    const Case cases[] = {{{"...H"}, true}, {{"H..."}, false}};
    for (const Case& c : cases) {
        HeroBoard board;
        ASSERT_TRUE(board.load({.rows = c.rows}));
        // A single physics step is enough and the hero is still loading, so the facing is set at
        // the start of the loading time and not when it ends.
        board.fixture.physicsStep();
        EXPECT_TRUE(board.hero().isLoading());
        EXPECT_EQ(board.heroSprite().flipX, c.facesLeft) << "hero at x = " << board.heroPosition().x;
    }
}

// The hero starts at x = 3 facing left and is swiped right. IsTurning fires once when the move
// starts and once when it ends, and the sprite keeps its old side in between.
TEST(PlayerMovesTest, TurningFiresIsTurningAtBothEndsAndFlipsOnlyWhenTheFirstTileIsReached) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait({.rows = {"#######", "#..H..#", "#######"}}));
    ASSERT_TRUE(board.heroSprite().flipX);  // right of x = 0: facing left
    board.swipe(Vector2::right());
    EXPECT_EQ(board.heroAnimation().triggerCount("IsTurning"), 1);
    // Two frames later the hero is still between the tiles. The Locked check makes sure of that,
    // since a finished move would already have flipped the sprite.
    board.fixture.frames(2);
    ASSERT_EQ(board.hero().State, PlayerState::Locked);
    EXPECT_TRUE(board.heroSprite().flipX);
    board.settle();
    EXPECT_FALSE(board.heroSprite().flipX);
    EXPECT_EQ(board.heroAnimation().triggerCount("IsTurning"), 2);
    const auto moves = board.eventsNamed("StartMove");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].args.FlipX, std::optional<bool>(false));

    // Going on the same way is no turn: the hero just runs.
    board.swipe(Vector2::right());
    board.settle();
    EXPECT_EQ(board.heroAnimation().triggerCount("IsTurning"), 2);
    EXPECT_FALSE(board.eventsNamed("StartMove").back().args.FlipX.has_value());
}

// The two colliders differ only in their names, so the name alone decides that DogCrate does not
// push. Both wait at (20, 20) until the hero has walked one tile.
TEST(PlayerMovesTest, AMovementColliderEnteringTheIdleHeroPushesItOnUnlessItIsADog) {
    struct Case {
        const char* name;
        Vector2 expectedEnd;
    };
    const Case cases[] = {{"Crate", {3.0f, 1.0f}}, {"DogCrate", {2.0f, 1.0f}}};
    for (const Case& c : cases) {
        HeroBoard board;
        const std::string pusher = std::string(R"({"name": ")") + c.name +
                                   R"(", "layer": "MovementColider", "position": [20, 20],
                                   "components": {"BoxCollider": {"offset": [0.5, 0.5]}}})";
        ASSERT_TRUE(board.loadAndWait({.rows = {"######", "#H...#", "######"}, .objects = pusher}));
        // This walk gives the hero a heading to the right, and the push then carries it on in that
        // direction, from x = 2 to x = 3.
        board.swipe(Vector2::right());
        board.settle();
        ASSERT_EQ(board.heroPosition(), Vector2(2.0f, 1.0f));
        // The hero's own walk raised a StartMove too. It is dropped here so that the count below
        // shows only the push.
        board.events.clear();

        board.fixture.object(c.name).setPosition(engine::Vector3(2.0f, 1.0f, 0.0f));
        board.settle();
        EXPECT_EQ(board.heroPosition(), c.expectedEnd) << c.name;
        EXPECT_EQ(board.eventsNamed("StartMove").size(), c.expectedEnd.x == 3.0f ? 1u : 0u) << c.name;
    }
}

// The restart is followed by time since the hit: nothing closes at 0.9 s, the closing animation
// has started at 1.1 s, the old hero is still there at 1.45 s, and at 1.55 s the level is new.
TEST(PlayerMovesTest, ADeathTouchKillsTheHeroAndRestartsTheLevelAfterOneAndAHalfSeconds) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait({.rows = {"#####", "#Hx.#", "#####"}}));
    // This handle may be tested after the restart. The two animators below are plain references
    // into the scene that will be unloaded, so they must not be used once the hero is gone.
    const engine::Ref<sixrealms::PlayerController> hero(board.hero());
    engine::Animator& closing = board.fixture.component<engine::Animator>("Interface");
    engine::Animator& heroAnimation = board.heroAnimation();
    board.swipe(Vector2::right());
    // Stepping the physics one step at a time finds the moment of the hit to within a step, and
    // the times below are measured from it. The bound of 5 s stops the test if the hit never
    // comes.
    while (hero->State != PlayerState::Dead) {
        board.fixture.physicsStep();
        ASSERT_LT(board.fixture.world.clock().time(), 5.0) << "the hero never died";
    }
    const double death = board.fixture.world.clock().time();
    EXPECT_EQ(heroAnimation.triggerCount("IsHitted"), 1);

    // The glide goes on onto the deadly tile; the hero stays dead.
    board.fixture.seconds(0.9);
    EXPECT_EQ(hero->gameObject().position().xy(), Vector2(2.0f, 1.0f));
    EXPECT_EQ(hero->State, PlayerState::Dead);
    EXPECT_EQ(closing.triggerCount("Start"), 0);
    // The wait is worked out from the time of death and the clock, not added to the last wait, so
    // small overruns of the earlier waits do not pile up.
    board.fixture.seconds(death + 1.1 - board.fixture.world.clock().time());
    EXPECT_EQ(closing.triggerCount("Start"), 1);
    ASSERT_TRUE(hero);
    board.fixture.seconds(death + 1.45 - board.fixture.world.clock().time());
    ASSERT_TRUE(hero);

    board.fixture.seconds(0.1);
    EXPECT_FALSE(hero);
    EXPECT_EQ(board.fixture.world.activeSceneName(), "HeroBoard");
    EXPECT_EQ(board.hero().State, PlayerState::Loading);
    EXPECT_EQ(board.heroPosition(), Vector2(1.0f, 1.0f));
    EXPECT_EQ(board.fixture.log.count(engine::LogLevel::Error), 0u);
}

// The objects entry addresses the existing Player by its path and sets only its interfaceAnimator
// to null. The restart must not depend on the closing animation being there.
TEST(PlayerMovesTest, WithoutAnInterfaceAnimatorTheLevelStillRestartsAndTheLogSaysSoOnce) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait({.rows = {"#####", "#Hx.#", "#####"},
                                   .objects = R"({"path": "Player", "components":
                                       {"PlayerController": {"interfaceAnimator": null}}})"}));
    const engine::Ref<sixrealms::PlayerController> hero(board.hero());
    board.swipe(Vector2::right());
    // The 2 s cover the step onto the deadly tile at x = 2 and the 1.5 s from the hit to the
    // restart, and they end while the new hero is still loading.
    board.fixture.seconds(2.0);
    EXPECT_FALSE(hero);
    EXPECT_EQ(board.hero().State, PlayerState::Loading);
    EXPECT_EQ(board.fixture.log.count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(board.fixture.log.contains("no interfaceAnimator", engine::LogLevel::Error));
}

// While the hero is Locked in a move, the test writes another state as a tunnel or a deadly touch
// would. A plain move ends by making a Waiting hero Avaiable again, a follower move leaves Waiting
// alone, and Dead survives in the cases of both kinds.
TEST(PlayerMovesTest, AMoveGivesBackTheStateItEndsWithUnlessAnotherPieceTookIt) {
    // Side-step board: the swipe right meets a wall and goes up first.
    const std::vector<std::string> rows = {"#####", "#...#", "#H#.#", "#####"};
    const std::string follower =
        R"({"name": "Follower", "components": {"FollowerController": {}}},
           {"path": "Player", "components": {"PlayerController": {"followerController": "@Follower"}}})";
    struct Case {
        const char* name;
        bool withFollower;
        Vector2 swipe;
        PlayerState setMeanwhile;
        PlayerState expected;
    };
    const Case cases[] = {
        {"plain move over a tunnel's Waiting", false, Vector2::up(), PlayerState::Waiting, PlayerState::Avaiable},
        {"plain move keeps Dead", false, Vector2::up(), PlayerState::Dead, PlayerState::Dead},
        {"follower move keeps Waiting", true, Vector2::up(), PlayerState::Waiting, PlayerState::Waiting},
        {"follower side-step keeps Waiting", true, Vector2::right(), PlayerState::Waiting, PlayerState::Waiting},
        {"follower side-step keeps Dead", true, Vector2::right(), PlayerState::Dead, PlayerState::Dead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeroBoard board;
        ASSERT_TRUE(board.loadAndWait({.rows = rows, .objects = c.withFollower ? follower : ""}));
        board.swipe(c.swipe);
        // Locked shows that the move is under way. A state written before the move started would
        // test something else.
        ASSERT_EQ(board.hero().State, PlayerState::Locked);
        board.hero().State = c.setMeanwhile;
        board.settle();
        EXPECT_EQ(board.hero().State, c.expected);
        // A swipe up is one step from (1, 1) to (1, 2). A swipe right meets the wall at (2, 1), so
        // the hero goes up to (1, 2) and then right to (2, 2), and the state written meanwhile has
        // to survive both steps.
        EXPECT_EQ(board.heroPosition(), c.swipe == Vector2::up() ? Vector2(1.0f, 2.0f) : Vector2(2.0f, 2.0f));
        EXPECT_FALSE(board.hero().currentDecal().has_value());
    }
}

// The hero stands at (1, 1), the dog at (2, 1) and the follower at (3, 1). Stepping onto the dog's
// tile sets GoBack, and the follower moves away to the right. In the last case (4, 1) is a wall,
// so it turns up to the free tile (3, 2).
TEST(PlayerMovesTest, SteppingOntoTheFirstDogReversesTheChainAndTurnsTheFollowerWhereItsWayIsShut) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Vector2 swipe;
        bool goBack;
        Vector2 followerDirection;
    };
    const Case cases[] = {
        {"onto the dog: the follower walks away from it", {"######", "#....#", "#HDF.#", "######"},
         Vector2::right(), true, Vector2::right()},
        {"elsewhere: the follower heads for its dog", {"######", "#....#", "#HDF.#", "######"}, Vector2::up(),
         false, Vector2::left()},
        {"onto the dog with a wall behind the follower: it turns", {"#####", "#...#", "#HDF#", "#####"},
         Vector2::right(), true, Vector2::up()},
    };
    // The dog is linked both ways, with the hero as its Next and the follower as its Previous.
    // Together with the hero's own Dogs list below this forms the whole chain.
    const std::string legend =
        R"("D": {"name": "Dog", "layer": "MovementColider", "components": {"BoxCollider": {"offset": [0.5, 0.5]},
               "DogController": {"Next": "@Player", "Previous": "@Follower"}}},
           "F": {"name": "Follower", "components": {"FollowerController": {"State": "FollowDogs", "NextDog": "@Dog"}}})";
    const std::string objects =
        R"({"path": "Player", "components": {"PlayerController": {"followerController": "@Follower", "Dogs": ["@Dog"]}}})";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeroBoard board;
        ASSERT_TRUE(board.loadAndWait({.rows = c.rows, .legend = legend, .objects = objects}));
        board.swipe(c.swipe);
        // The events are read straight after the swipe, without settling, since StartFollow is
        // raised when the move starts and the follower's direction is then already chosen.
        const auto follows = board.eventsNamed("StartFollow");
        ASSERT_EQ(follows.size(), 1u);
        EXPECT_EQ(follows[0].args.GoBack, c.goBack);
        EXPECT_EQ(follows[0].args.Direction, c.swipe);
        EXPECT_EQ(board.fixture.component<sixrealms::FollowerController>("Follower").CurrentDirection,
                  c.followerDirection);
        // With a single dog in the chain, the piece behind the first dog is the follower itself.
        EXPECT_EQ(board.hero().SecondDog.get(), &board.fixture.object("Follower"));
    }
}

}  // namespace
}  // namespace herotest
