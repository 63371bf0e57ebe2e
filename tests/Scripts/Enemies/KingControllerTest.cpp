// KingControllerTest.cpp: a king records the hero's actions, replays them as far as the board allows, fades over
// his last four, and goes home after his run or a death touch.
#include <gtest/gtest.h>

#include <vector>

#include "Scripts/Extensions/Layers.hpp"
#include "Scripts/Items/ToggleButtonController.hpp"
#include "Scripts/Items/ToggleCrystalController.hpp"
#include "Scripts/Scenes/MovementManager.hpp"
#include "tests/Scripts/Enemies/RoyalBoard.hpp"

namespace royaltest {
namespace {

using engine::Vector2;
using herotest::Board;
using herotest::HeroBoard;
using sixrealms::KingController;
using sixrealms::KingState;

// What the king looked like at the moment one StartMove was raised. `flipX` stays optional, so a
// test that compares it with a set value also fails when the event carried none.
struct Action {
    double time;
    Vector2 position;
    bool isMoving;
    float alpha;
    std::optional<bool> flipX;
};

/// A king saved by the hero standing on him; `actions` is his whole recording, handed over before his first frame.
class KingRun {
public:
    // The recording's length becomes the royals' fullDirectionsCount, so a king given two actions
    // has nothing left to record and replays just those two. The size has to be read before
    // `actions` is moved into the king. When the load fails, the constructor stops early and
    // `king()` must not be used, which is why each test asserts `loaded` first.
    KingRun(Board board, std::vector<Vector2> actions) {
        board.legend = royalLegend(static_cast<int>(actions.size()));
        loaded = hero.load(board);
        if (!loaded) return;
        king().Directions = std::move(actions);
        // The handler keeps `this`, so a KingRun has to stay where it was built: the tests make it
        // as a local and neither copy nor move it.
        king().StartMove.subscribe([this](engine::Object*, const sixrealms::MoveEventArgs& e) {
            const engine::SpriteRenderer& sprite = *king().Sprite;
            started.push_back({hero.fixture.world.clock().time(), positionOf(king()), isMoving(), sprite.alpha, e.FlipX});
        });
    }

    KingController& king() { return hero.fixture.component<KingController>("King"); }
    bool isMoving() { return king().gameObject().getComponentInChildren<engine::Animator>(true)->getBool("IsMoving"); }

    HeroBoard hero;
    ::testing::AssertionResult loaded = ::testing::AssertionFailure();
    std::vector<Action> started;
};

// Follows one king through a whole cycle: waiting, saved by the hero, running, home and saved
// again. The second king shows the other half of the rule: he is unavailable while the first is in
// use and waits again afterwards.
TEST(KingControllerTest, TheHeroOnTheKingsTileStartsARecordingThatShowsHimFrameByFrame) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait({.rows = {"######", "#HK.k#", "######"}, .legend = royalLegend()}));
    KingController& king = board.fixture.component<KingController>("King");
    KingController& other = board.fixture.component<KingController>("King2");
    EXPECT_EQ(king.State, KingState::Wait);
    EXPECT_TRUE(king.Sprite->sprite.empty()) << "a waiting king is invisible";

    board.swipe(Vector2::right());
    board.settle();
    EXPECT_EQ(king.State, KingState::Save);
    EXPECT_TRUE(king.IsSaving);
    EXPECT_EQ(other.State, KingState::Unavaiable);
    // The hero standing still adds a pause about every 150 ms; each new count shows the next spawn frame.
    ASSERT_TRUE(runUntil(board.fixture, [&] { return king.Directions.size() >= 10; }));
    // The hero may append after the king has already chosen his sprite for that frame. One more
    // frame lets the picture catch up, and the size is read afterwards, so both sides speak of the
    // same count.
    board.fixture.frames(1);
    EXPECT_EQ(king.Sprite->sprite, "king_spawn_" + std::to_string(king.Directions.size()));
    engine::Animator& animator = *king.gameObject().getComponentInChildren<engine::Animator>(true);
    EXPECT_FALSE(animator.enabled());
    EXPECT_FALSE(king.getComponent<engine::BoxCollider>()->enabled());

    // Both states belong to a run: Move between actions, Locked during one. The legend's default
    // of 32 entries at about 150 ms each fills in roughly 4.8 s, well within the 10 s runUntil
    // allows.
    ASSERT_TRUE(runUntil(board.fixture, [&] { return king.State == KingState::Move || king.State == KingState::Locked; }));
    EXPECT_FALSE(king.IsSaving);
    EXPECT_TRUE(animator.enabled());
    // Looks at the boxes of the whole tree, since the touch box must come back along with the
    // king's own.
    for (const engine::BoxCollider* box : king.gameObject().getComponentsInChildren<engine::BoxCollider>(true)) {
        EXPECT_TRUE(box->enabled());
    }
    // A strict drop is the proof here. The king spends an entry about every 0.15 s, roughly six in
    // the second, and a hero still adding pauses at nearly that pace would keep the count about
    // level.
    const std::size_t recorded = king.Directions.size();
    board.fixture.seconds(1.0);
    EXPECT_LT(king.Directions.size(), recorded) << "the hero appends nothing once the recording is complete";

    // Off the king's tile, the hero lets his run end: every king waits again, and the king can be saved anew.
    board.swipe(Vector2::right());
    ASSERT_TRUE(runUntil(board.fixture, [&] { return king.State == KingState::Wait; }));
    EXPECT_EQ(other.State, KingState::Wait);
    EXPECT_EQ(positionOf(king), Vector2(2.0f, 1.0f));
    EXPECT_TRUE(king.Sprite->sprite.empty());
    EXPECT_EQ(king.Sprite->alpha, 1.0f);
    EXPECT_FALSE(animator.enabled());
    EXPECT_FALSE(king.getComponent<engine::BoxCollider>()->enabled());
    board.swipe(Vector2::left());
    board.settle();
    EXPECT_EQ(king.State, KingState::Save);
    EXPECT_EQ(other.State, KingState::Unavaiable);
}

TEST(KingControllerTest, AReplayedStepNeedsOneFreeTileByTheRoundedProbe) {
    // The stop's near face lies `distance` from the king's tile centre along his step.
    struct Case {
        const char* name;
        float distance;
        bool moves;
    };
    for (const Case& c : std::vector<Case>{{"adjacent wall, 0.5", 0.5f, false},
                                           {"1.0 rounds to the even 0", 1.0f, false},
                                           {"1.5 leaves one tile", 1.5f, true},
                                           {"2.0 rounds to the even 2", 2.0f, true}}) {
        SCOPED_TRACE(c.name);
        // The king's tile centre is at x 1.5 and the box, one wide, is centred at 2 + distance.
        // Its near face is therefore at 1.5 + distance: for 0.5 that is x 2.0, the edge of the
        // next tile.
        const std::string stop = R"({"name": "Stop", "position": [2, 1], "layer": "MovementColider",
            "components": {"BoxCollider": {"size": [1, 1], "offset": [)" + std::to_string(c.distance) + ", 0.5]}}}";
        KingRun run({.rows = {"########", "#Z.....#", "########"}, .objects = stop}, {Vector2::right(), Vector2::zero()});
        ASSERT_TRUE(run.loaded);
        // Long enough for both actions to start, 0.15 s apart, yet short of the king's return: two
        // actions and the half second after them take about 0.8 s. A longer wait would find him
        // back on (1, 1) in the cases where he moved too.
        run.hero.fixture.seconds(0.6);
        ASSERT_EQ(run.started.size(), 2u);
        EXPECT_EQ(positionOf(run.king()), c.moves ? Vector2(2.0f, 1.0f) : Vector2(1.0f, 1.0f));
        EXPECT_TRUE(run.started[0].isMoving) << "a refused step is still shown walking";
        // 0.15 s later, give or take the frames the wait and the next update round up to.
        const double gap = run.started[1].time - run.started[0].time;
        EXPECT_GE(gap, 0.15 - 1e-6);
        EXPECT_LE(gap, 0.15 + 2 * testsupport::SceneFixture::frameTime);
    }
}

// The position noted at each start tells what the action before it did: the second shows that the
// step was refused, the third that the pause moved nothing.
TEST(KingControllerTest, AnEnemyWallStopsTheKingAndAPauseStandsHimStill) {
    KingRun run({.rows = {"#######", "#ZW...#", "#######"}},
                {Vector2::right(), Vector2::zero(), Vector2::up(), Vector2::right()});
    ASSERT_TRUE(run.loaded);
    ASSERT_TRUE(runUntil(run.hero.fixture, [&] { return run.started.size() == 2; }));
    EXPECT_EQ(run.started[1].position, Vector2(1.0f, 1.0f)) << "the enemy wall refused the step";
    // Two frames on, the 0.15 s pause is still running, so the animator is read in the middle of
    // it.
    run.hero.fixture.frames(2);
    EXPECT_FALSE(run.isMoving()) << "a pause stands still";
    ASSERT_TRUE(runUntil(run.hero.fixture, [&] { return run.started.size() == 3; }));
    EXPECT_EQ(run.started[2].position, Vector2(1.0f, 1.0f)) << "nothing moved during the pause";
    // This third action goes up into the border wall, and a refused step still shows him walking.
    EXPECT_TRUE(run.started[2].isMoving);
}

// From (2, 1) he goes left to (1, 1), up to (1, 2) and right to (2, 2). The upward step follows a
// left one on purpose: had he merely kept his facing, the second flip would still be true.
TEST(KingControllerTest, AVerticalStepFacesTheKingRight) {
    KingRun run({.rows = {"#####", "#...#", "#.Z.#", "#####"}}, {Vector2::left(), Vector2::up(), Vector2::right()});
    ASSERT_TRUE(run.loaded);
    // Three actions take about 0.45 s and the way home starts half a second later, so at 0.7 s he
    // still stands where the run ended.
    run.hero.fixture.seconds(0.7);
    ASSERT_EQ(run.started.size(), 3u);
    EXPECT_EQ(run.started[0].flipX, std::optional<bool>(true));
    EXPECT_EQ(run.started[1].flipX, std::optional<bool>(false)) << "up, yet he turned right";
    EXPECT_EQ(run.started[2].flipX, std::optional<bool>(false));
    EXPECT_EQ(positionOf(run.king()), Vector2(2.0f, 2.0f));
}

TEST(KingControllerTest, TheKingFadesOverHisLastFourActionsAndGoesHomeHalfASecondAfterTheLast) {
    // Five steps lead from x 1 to x 6, the last free tile. The sixth meets the wall, yet it counts
    // as an action and fades like the others.
    KingRun run({.rows = {"########", "#Z.....#", "########"}}, std::vector<Vector2>(6, Vector2::right()));
    ASSERT_TRUE(run.loaded);
    ASSERT_TRUE(runUntil(run.hero.fixture, [&] { return run.started.size() == 6; }));
    std::vector<float> alphas;
    for (const Action& a : run.started) alphas.push_back(a.alpha);
    // Each value is 0.2 for every entry left, the starting one included, and at most 1: action 2
    // has four left and shows 0.8, action 5 has only itself and shows 0.2.
    const std::vector<float> expected{1.0f, 1.0f, 0.8f, 0.6f, 0.4f, 0.2f};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(alphas[i], expected[i], 1e-5f) << "action " << i;
    // `value_or(true)` makes an event without a FlipX fail, just as one facing left would.
    for (const Action& a : run.started) EXPECT_FALSE(a.flipX.value_or(true)) << "StartMove carries only FlipX";

    ASSERT_TRUE(runUntil(run.hero.fixture, [&] { return run.king().Sprite->sprite.empty(); }));
    const double vanished = run.hero.fixture.world.clock().time();
    EXPECT_EQ(positionOf(run.king()), Vector2(6.0f, 1.0f)) << "he vanishes where his run ended";
    // Does not ask for Wait: the hero still stands on the king's tile, so the king may be saving
    // again right after his return. Out of both running states and back on (1, 1) holds either
    // way.
    ASSERT_TRUE(runUntil(run.hero.fixture, [&] { return run.king().State != KingState::Move &&
                                                         run.king().State != KingState::Locked &&
                                                         positionOf(run.king()) == Vector2(1.0f, 1.0f); }));
    EXPECT_NEAR(run.hero.fixture.world.clock().time() - vanished, 0.5, 0.05);
}

TEST(KingControllerTest, WhileHisPlatformMovesTheKingNeitherActsNorFeelsATouch) {
    Board board{.rows = {"######", "#Z...#", "######"}};
    KingRun run(board, {Vector2::right()});
    ASSERT_TRUE(run.loaded);
    KingController& king = run.king();
    // Put the king on a moving bridge, over a touch that would kill him.
    engine::World& world = run.hero.fixture.world;
    engine::GameObject& platform = world.createObject("Platform");
    platform.setPosition(Vector2(1.0f, 1.0f));
    king.gameObject().setParent(&platform, true);
    engine::GameObject& spikes = world.createObject("Spikes");
    spikes.setLayer(static_cast<int>(sixrealms::Layers::DeathtouchEnemy));
    spikes.setPosition(Vector2(1.0f, 1.0f));
    engine::BoxCollider& box = spikes.addComponent<engine::BoxCollider>();
    box.setSize({1.0f, 1.0f});
    // A piece's position is the corner of its tile, so half a tile of offset lays the box exactly
    // over the king's tile.
    box.setOffset({0.5f, 0.5f});
    box.setTrigger(true);
    sixrealms::MovementManager::Instance->addPlatformInMotion(platform);

    // Several times the 0.15 s of an action: free to act, he would have replayed his single entry
    // by now. The untouched list and the missing StartMove show that he was held.
    run.hero.fixture.seconds(0.5);
    EXPECT_EQ(king.State, KingState::Move);
    EXPECT_EQ(king.Directions.size(), 1u);
    EXPECT_TRUE(run.started.empty());

    sixrealms::MovementManager::Instance->removePlatformInMotion(platform);
    // A single frame is enough, and it ends in Dead: the touch he has stood in all along counts as
    // soon as the platform is no longer in motion.
    run.hero.fixture.frames(1);
    EXPECT_EQ(king.State, KingState::Dead);
}

TEST(KingControllerTest, ADeathTouchFadesTheKingOutSendsHimHomeAndHeCanBeSavedAgain) {
    KingRun run({.rows = {"#######", "#Ze.k.#", "#######"}}, {Vector2::right(), Vector2::right(), Vector2::right()});
    ASSERT_TRUE(run.loaded);
    KingController& other = run.hero.fixture.component<KingController>("King2");
    ASSERT_TRUE(runUntil(run.hero.fixture, [&] { return run.king().State == KingState::Dead; }));
    EXPECT_EQ(positionOf(run.king()), Vector2(2.0f, 1.0f));
    // A dying king still keeps the others unavailable; they wait again only once he is home.
    EXPECT_EQ(other.State, KingState::Unavaiable);
    run.hero.fixture.seconds(0.5);
    EXPECT_LT(run.king().Sprite->alpha, 0.5f) << "fading, 0.2 every 0.2 s";
    ASSERT_TRUE(runUntil(run.hero.fixture, [&] { return run.king().Sprite->sprite.empty(); }, 1.2));
    EXPECT_TRUE(run.king().Directions.empty());
    EXPECT_EQ(run.king().Sprite->alpha, 1.0f);
    // The short limits are part of the test: 1.2 s for the rest of the fade and 0.6 s for the half
    // second before he is home, where runUntil's default of 10 s would hide a delay. He is awaited
    // as no longer Dead, and the next frame already saves him.
    ASSERT_TRUE(runUntil(run.hero.fixture, [&] { return run.king().State != KingState::Dead; }, 0.6));
    EXPECT_EQ(other.State, KingState::Wait);
    // The hero still stands on the king's own tile: back home, he is saved again at once.
    run.hero.fixture.frames(1);
    EXPECT_EQ(positionOf(run.king()), Vector2(1.0f, 1.0f));
    EXPECT_EQ(run.king().State, KingState::Save);
    // The number in the sprite's name is the count of recorded actions, so 0 shows that the new
    // recording starts empty.
    EXPECT_EQ(run.king().Sprite->sprite, "king_spawn_0");
}


// A royal walks on a switch with his whole body: his own box and the touch box of his tree enter it together. A
// button flipped by both would stay as it was, so the touch box carries the name buttons let pass,
// "DeathTouchEnemy", and only the royal himself flips it.
TEST(RoyalOnSwitchesTest, AKingOrTheQueenWalkingOntoAButtonFlipsItOnceAndHoldsACrystal) {
    struct Case {
        const char* royal;
        char mark;
    };
    for (const Case c : {Case{"King", 'Z'}, Case{"Queen", 'Y'}}) {
        SCOPED_TRACE(c.royal);
        const std::string row = std::string("#") + c.mark + ".rc#";
        HeroBoard board;
        // royalLegend returns bare entries without outer braces, so further pieces can follow
        // after a comma. The 5 matches the length of `walk` below, which makes the recording
        // complete from the start.
        ASSERT_TRUE(board.load(
            {.rows = {"######", row, "######"},
             .legend = royalLegend(5) + R"(,
                 "r": {"prefab": "prefabs/ToggleButton.json", "name": "ToggleButton",
                       "components": {"ToggleButtonController": {"Color": "Red"}}},
                 "c": {"prefab": "prefabs/ToggleCrystal.json", "name": "ToggleCrystal",
                       "components": {"ToggleCrystalController": {"Color": "Red"}}})"}));
        auto& button = board.fixture.component<sixrealms::ToggleButtonController>("ToggleButton");
        auto& crystal = board.fixture.component<sixrealms::ToggleCrystalController>("ToggleCrystal");
        int flips = 0;
        // Flips are counted because the final state alone cannot tell one flip from three.
        button.Toggled.subscribe([&](engine::Object*) { ++flips; });
        std::vector<bool> lit;
        crystal.Toggled.subscribe([&](engine::Object*) { lit.push_back(crystal.IsToggled); });
        // Three steps to the crystal, then two pauses on it.
        std::vector<Vector2> walk = {Vector2::right(), Vector2::right(), Vector2::right(), Vector2(), Vector2()};
        if (std::string(c.royal) == "King") {
            board.fixture.component<KingController>("King").Directions = walk;
        } else {
            board.fixture.component<sixrealms::QueenController>("Queen").Directions = walk;
        }
        const Vector2 crystalTile = positionOf(crystal);
        engine::GameObject& royal = board.fixture.object(c.royal);
        ASSERT_TRUE(runUntil(board.fixture, [&] { return royal.position().xy() == crystalTile; }));
        // The two closing pauses, about 0.3 s together, keep the royal on the crystal while it is
        // checked.
        board.fixture.seconds(0.1);
        EXPECT_TRUE(button.IsToggled) << "walked over once, the button is flipped";
        EXPECT_EQ(flips, 1);
        EXPECT_TRUE(crystal.IsToggled);
        EXPECT_EQ(lit, std::vector<bool>{true}) << "the crystal lights once however many boxes enter it";
    }
}

}  // namespace
}  // namespace royaltest
