// TogglePlatformControllerTest.cpp: a bridge's geometry, its slides and their refusals, and the pieces it carries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/Character/DogController.hpp"
#include "Scripts/Character/FollowerController.hpp"
#include "Scripts/Extensions/IPairingEnemy.hpp"
#include "Scripts/Items/ToggleButtonController.hpp"
#include "Scripts/Items/TogglePlatformController.hpp"
#include "Scripts/Scenes/MovementManager.hpp"
#include "engine/scene/Registry.hpp"
#include "tests/Scripts/Items/SwitchPieces.hpp"
#include "tests/Scripts/Player/HeroBoard.hpp"

namespace sixrealms {
namespace {

using engine::Vector2;
using switchtest::stepTo;

/// Longer than the 0.3 s pause, the 0.2 s slide and the 0.1 s settle.
constexpr double slideTime = 0.7;
// The button in column 9 of the top row, y = 5. The walker only visits this tile and its
// neighbour, so it never touches a bridge or a hole.
constexpr Vector2 buttonTile{9.0f, 5.0f};
constexpr Vector2 offButton{10.0f, 5.0f};

/// A pairing enemy as far as a bridge asks.
class PairingStub : public engine::Component, public IPairingEnemy {
public:
    // Binds the JSON member names to the fields; the case tables below spell these names inside
    // their strings, so a renamed member has to change there too.
    static void describe(engine::Fields<PairingStub>& f) {
        f("Paired", &PairingStub::Paired)("Dog", &PairingStub::Dog)("Leads", &PairingStub::Leads)(
            "Heading", &PairingStub::Heading);
    }
    bool Paired = false;
    bool Dog = false;
    bool Leads = false;
    Vector2 Heading;

    bool hasPairController() const override { return Paired; }
    bool hasAttachedDog() const override { return Dog; }
    bool leadsThePair() const override { return Leads; }
    Vector2 currentDirection() const override { return Heading; }
};

// The colour comes first and ends in a comma, so fields must hold at least one JSON member or the
// entry would end in a stray comma.
std::string platformEntry(const std::string& fields) {
    return switchtest::piece('T', "TogglePlatform", "TogglePlatformController", R"("Color": "Red", )" + fields);
}

class TogglePlatformTest : public ::testing::Test {
protected:
    // A scene can only name a component the registry knows, so the stub has to be registered
    // before the first load.
    void SetUp() override { engine::Registry::global().add<PairingStub>("PairingStub"); }

    /// The zone's corner at (0, 0), a red button at (9, 5) outside every zone, and a walker beside it.
    ::testing::AssertionResult load(const std::string& fields, const std::string& objects = "") {
        // Six rows of eleven tiles with the top row first: the front string lies at y = 5 and the
        // back string at y = 0. The r at index 9 is therefore the button at (9, 5), and the T at
        // index 0 is the platform at (0, 0).
        std::vector<std::string> board(6, std::string(11, '.'));
        board.front() = ".........r.";
        board.back() = "T..........";
        // The walker is present on each board because pressButton needs it; extra objects are
        // joined after it as JSON, without a leading comma of their own.
        const std::string walkers =
            switchtest::walker("Walker", offButton) + (objects.empty() ? "" : ", " + objects);
        return switchtest::loadSwitches(fixture, board, platformEntry(fields) + ", " + switchtest::button('r', "Red"),
                                        walkers);
    }

    // Looked up by path at each call and not stored, because the table tests load a new board per
    // case into the same fixture.
    TogglePlatformController& platform() {
        return fixture.component<TogglePlatformController>("Items/TogglePlatform");
    }
    engine::GameObject& bridge() { return fixture.object("Items/TogglePlatform/Platform"); }
    engine::GameObject& hole() { return fixture.object("Items/TogglePlatform/Hole"); }
    Vector2 bridgeAt() { return bridge().position().xy(); }
    Vector2 holeAt() { return hole().position().xy(); }
    Vector2 holeScale() { return hole().localScale().xy(); }
    // Stepping on is what flips the button. Stepping off again leaves the walker beside it, so the
    // next call makes a fresh contact and the helper can be called repeatedly.
    void pressButton() {
        stepTo(fixture, fixture.object("Walker"), buttonTile);
        stepTo(fixture, fixture.object("Walker"), offButton);
    }
    // Counts entries and not just presence: a bridge is listed once per running slide, so two
    // overlapping slides give 2. The comparison is by object identity and adds 0 or 1 per entry.
    std::size_t listedInMotion() {
        std::size_t count = 0;
        for (const auto& moving : MovementManager::Instance->PlatformInMotion) count += moving.get() == &bridge();
        return count;
    }

    testsupport::SceneFixture fixture{testsupport::SceneFixture::Assets::Shipped};
};

TEST_F(TogglePlatformTest, EachShapeStandsItsBridgeAndHoleAtBothEndsAndWidensTheHoleWhileSliding) {
    const struct {
        const char* fields;
        Vector2 bridgeStart, bridgeEnd, holeStart, holeEnd, holeScale, slideCentre, slideScale, afterScale;
        const char* sprite;
    } cases[] = {
        {R"("Type": "Vertical", "Size": "Big", "Line": 5, "HoleInactive": 0)", {0.5f, 2.5f}, {4.5f, 2.5f},
         {3.0f, 2.5f}, {2.0f, 2.5f}, {4.0f, 5.0f}, {2.5f, 2.5f}, {5.0f, 5.0f}, {4.0f, 5.0f},
         "forest_platform_bridge_bigvertical_4"},
        {R"("Type": "Vertical", "Size": "Big", "Line": 5, "HoleInactive": 1)", {0.5f, 2.5f}, {4.5f, 2.5f},
         {2.5f, 2.5f}, {2.5f, 2.5f}, {3.0f, 5.0f}, {3.0f, 2.5f}, {5.0f, 5.0f}, {3.0f, 5.0f},
         "forest_platform_bridge_bigvertical_4"},
        {R"("Type": "Horizontal", "Size": "Little", "Line": 3, "HoleInactive": 0)", {1.5f, 0.5f}, {1.5f, 2.5f},
         {1.5f, 2.0f}, {1.5f, 1.0f}, {3.0f, 2.0f}, {1.5f, 1.5f}, {3.0f, 3.0f}, {3.0f, 2.0f},
         "forest_platform_bridge_littlehorizontal_4"},
        {R"("Type": "Border", "Size": "Little", "Line": 5, "HoleInactive": 0)", {5.5f, 0.5f}, {16.5f, 0.5f},
         {16.5f, 0.5f}, {5.5f, 0.5f}, {11.0f, 1.0f}, {11.5f, 0.5f}, {22.0f, 1.0f}, {11.0f, 1.0f},
         "forest_platform_bridge_enormoushorizontal_4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        ASSERT_TRUE(load(c.fields));
        EXPECT_EQ(bridgeAt(), c.bridgeStart);
        EXPECT_EQ(holeAt(), c.holeStart);
        EXPECT_EQ(holeScale(), c.holeScale);
        EXPECT_EQ(bridge().getComponent<engine::SpriteRenderer>()->sprite, c.sprite);
        // Compared with the platform's own geometry and not with a number, so the collider cannot
        // drift from the size the bridge is computed with.
        EXPECT_EQ(bridge().getComponent<engine::BoxCollider>()->size(), platform().geometry().spriteSize);

        pressButton();
        // A tenth of a second lies inside the 0.3 s pause: the bridge has not moved yet, but the
        // hole is already widened and the bridge already listed as in motion.
        fixture.seconds(0.1);
        EXPECT_EQ(bridgeAt(), c.bridgeStart);  // the pause before the slide
        EXPECT_EQ(holeAt(), c.slideCentre);
        EXPECT_EQ(holeScale(), c.slideScale);
        EXPECT_EQ(listedInMotion(), 1u);

        fixture.seconds(slideTime);
        EXPECT_EQ(bridgeAt(), c.bridgeEnd);
        EXPECT_EQ(holeAt(), c.holeEnd);
        EXPECT_EQ(holeScale(), c.afterScale);
        // The entry must be gone once the slide has settled, otherwise riders would be kept
        // waiting on a bridge at rest.
        EXPECT_EQ(listedInMotion(), 0u);
        EXPECT_TRUE(platform().isMoved());
    }
}

// The same zone as the first vertical case, run backwards: the bridge goes from x = 4.5 to 0.5 and
// the hole's centre from 2.0 to 3.0.
TEST_F(TogglePlatformTest, ABridgeAuthoredAtTheEndStartsThereAndSlidesBack) {
    ASSERT_TRUE(load(R"("Type": "Vertical", "Size": "Big", "Line": 5, "IsParcelAtTheEnd": true)"));
    EXPECT_EQ(bridgeAt(), Vector2(4.5f, 2.5f));
    EXPECT_EQ(holeAt(), Vector2(2.0f, 2.5f));
    int raised = 0;
    // Subscribed after loading, so the count covers the slide alone and nothing raised during
    // start-up.
    platform().Toggled.subscribe([&raised](engine::Object*) { ++raised; });

    pressButton();
    fixture.seconds(slideTime);
    EXPECT_EQ(bridgeAt(), Vector2(0.5f, 2.5f));
    EXPECT_EQ(holeAt(), Vector2(3.0f, 2.5f));
    // isMoved tells which end the bridge stands at, not whether it has ever slid: it is false
    // again after this one slide.
    EXPECT_FALSE(platform().isMoved());
    EXPECT_EQ(raised, 2);  // at the start of the slide and at its end
}

// Of the 3 tiles in line the bridge takes 1, which leaves 2 for the hole; taking 4 inactive tiles
// from that would give -2, so the length stops at 0. The collider is switched off with it, since
// it has no area to cover.
TEST_F(TogglePlatformTest, AHoleWithMoreInactiveTilesThanItsLengthCoversNothing) {
    ASSERT_TRUE(load(R"("Type": "Horizontal", "Size": "Little", "Line": 3, "HoleInactive": 4)"));
    EXPECT_EQ(holeScale(), Vector2(3.0f, 0.0f));
    EXPECT_FALSE(hole().getComponent<engine::BoxCollider>()->enabled());

    pressButton();
    fixture.seconds(0.1);
    EXPECT_TRUE(hole().getComponent<engine::BoxCollider>()->enabled());  // the whole zone, while it slides
    fixture.seconds(slideTime);
    EXPECT_EQ(holeScale(), Vector2(3.0f, 0.0f));
    EXPECT_FALSE(hole().getComponent<engine::BoxCollider>()->enabled());
}

// The follower stands three tiles left of the hero and is not on the bridge, which is enough to
// refuse the slide. Once both are on it, the next press moves the bridge.
TEST_F(TogglePlatformTest, AHeroOnTheBridgeWithoutItsFollowerKeepsItStillWhileTheButtonsFlip) {
    ASSERT_TRUE(load(R"("Type": "Vertical", "Size": "Big", "Line": 5)",
                     R"({"name": "Player", "tag": "Player", "position": [0, 1],
                         "components": {"PlayerController": {"followerController": "@Thief"}}},
                       {"name": "Thief", "position": [-3, 1], "components": {"FollowerController": {}}})"));
    engine::GameObject& hero = fixture.object("Player");
    engine::GameObject& follower = fixture.object("Thief");
    auto& button = fixture.component<ToggleButtonController>("Items/ToggleButton");
    // Being a child of the bridge is what counts as standing on it, so the pieces are parented
    // directly and need not walk there.
    hero.setParent(&bridge());

    pressButton();
    fixture.seconds(slideTime);
    EXPECT_EQ(bridgeAt(), Vector2(0.5f, 2.5f));
    EXPECT_FALSE(platform().isMoved());
    EXPECT_TRUE(button.IsToggled);  // intended: the button flips all the same

    follower.setParent(&bridge());
    pressButton();
    // The second press turns the button back to untoggled, yet the bridge goes to its far end: it
    // moves on the flip itself and from its own state, and the refused press was not saved up.
    fixture.seconds(slideTime);
    EXPECT_EQ(bridgeAt(), Vector2(4.5f, 2.5f));
    // Both riders are carried by the bridge's own shift of 4 tiles, from x = 0 to 4 and from x =
    // -3 to 1, and keep their distance.
    EXPECT_EQ(hero.position().xy(), Vector2(4.0f, 1.0f));
    EXPECT_EQ(follower.position().xy(), Vector2(1.0f, 1.0f));
}

TEST_F(TogglePlatformTest, TheSwordDeathTouchesAndInactivePiecesNeverRide) {
    ASSERT_TRUE(load(R"("Type": "Horizontal", "Size": "Little", "Line": 3)",
                     switchtest::walker("Sword", {6.0f, 2.0f}) + ", " +
                         switchtest::walker("Spikes", {6.0f, 3.0f}).insert(1, R"("layer": "Deathtouch", )") + ", " +
                         switchtest::walker("Bite", {6.0f, 4.0f}).insert(1, R"("layer": "DeathtouchEnemy", )") +
                         ", " + switchtest::walker("Crate", {7.0f, 2.0f}) + ", " +
                         switchtest::walker("Dog", {7.0f, 3.0f}, R"("DogController": {})")));
    for (const char* name : {"Sword", "Spikes", "Bite", "Crate", "Dog"}) {
        SCOPED_TRACE(name);
        // Tile (1, 0) lies under the resting bridge, which fills x 0 to 3 and y 0 to 1. A piece
        // that boards becomes a child of the bridge, so its path changes and it must be looked up
        // there from then on.
        stepTo(fixture, fixture.object(name), {1.0f, 0.0f});
        const bool rides = std::string(name) == "Crate" || std::string(name) == "Dog";
        EXPECT_EQ(fixture.find(std::string("Items/TogglePlatform/Platform/") + name) != nullptr, rides);
    }

    // A piece that is no longer in the scene when its contact is told stays where it is.
    engine::GameObject& ghost = fixture.object("Sword");
    // The new name removes the refusal by name, so being inactive is the one reason left. The
    // contact is then passed in by hand.
    ghost.setName("Ghost");
    ghost.setActive(false);
    platform().triggerEnter(*ghost.getComponent<engine::BoxCollider>());
    EXPECT_EQ(ghost.parent(), nullptr);

    // The dog goes back to its ground when it steps off; the crate, which keeps no ground, stays on.
    stepTo(fixture, fixture.object("Items/TogglePlatform/Platform/Dog"), {7.0f, 3.0f});
    stepTo(fixture, fixture.object("Items/TogglePlatform/Platform/Crate"), {7.0f, 2.0f});
    EXPECT_NE(fixture.find("Dog"), nullptr);
    EXPECT_NE(fixture.find("Items/TogglePlatform/Platform/Crate"), nullptr);
}

// Counting only the waits, the first slide runs from 0 to 0.6 s and the second from 0.2 to 0.8 s.
// The checks fall at 0.3 s with both running, at 0.65 s with only the second, and at 0.95 s with
// neither.
TEST_F(TogglePlatformTest, TwoOverlappingSlidesKeepTheRidersWaitingUntilTheSecondHasEnded) {
    ASSERT_TRUE(load(R"("Type": "Horizontal", "Size": "Little", "Line": 3)",
                     switchtest::walker("Dog", {7.0f, 3.0f}, R"("DogController": {})")));
    stepTo(fixture, fixture.object("Dog"), {1.0f, 0.0f});
    engine::GameObject& dog = fixture.object("Items/TogglePlatform/Platform/Dog");

    pressButton();
    fixture.seconds(0.2);
    pressButton();  // while the first slide still pauses
    fixture.seconds(0.1);
    EXPECT_EQ(listedInMotion(), 2u);
    fixture.seconds(0.35);  // the first slide is over, the second not yet
    EXPECT_EQ(listedInMotion(), 1u);
    // The first slide may take away only its own entry; clearing all of them would free the dog
    // while the bridge still moves.
    EXPECT_TRUE(MovementManager::isParentInMotion(dog));
    fixture.seconds(0.3);
    EXPECT_FALSE(MovementManager::isParentInMotion(dog));
    EXPECT_EQ(bridgeAt(), Vector2(1.5f, 0.5f));  // the second slide, going back, ended last
    EXPECT_EQ(dog.position().xy(), Vector2(1.0f, 0.0f));
    EXPECT_FALSE(platform().isMoved());
}

// A lone enemy holds the bridge when it is paired. Of two, exactly one must lead, and its heading
// must take it past the limit: at x = 0 going left it holds, at x = 1 it does not; at x = 3 going
// right it holds, at x = 2 it does not. Other mixes, and three enemies, let it slide.
TEST_F(TogglePlatformTest, PairingEnemiesOnTheBridgeHoldItOnlyWhenTheirRuleIsClear) {
    const struct {
        const char* what;
        std::vector<std::string> enemies;  // PairingStub fields, one entry per enemy on the bridge
        // One start column per enemy, matched by index, so it must be as long as enemies.
        std::vector<float> x;
        bool slides;
    } cases[] = {
        {"one alone", {R"("Paired": false)"}, {0.0f}, true},
        {"one whose partner is elsewhere", {R"("Paired": true)"}, {0.0f}, false},
        {"a leader heading out over the left edge",
         {R"("Leads": true, "Heading": [-1, 0])", R"("Leads": false)"}, {0.0f, 0.0f}, false},
        {"a leader heading left inside the zone",
         {R"("Leads": true, "Heading": [-1, 0])", R"("Leads": false)"}, {1.0f, 0.0f}, true},
        {"a leader heading out over the right edge",
         {R"("Leads": false)", R"("Leads": true, "Heading": [1, 0])"}, {0.0f, 3.0f}, false},
        {"a leader heading right inside the zone",
         {R"("Leads": false)", R"("Leads": true, "Heading": [1, 0])"}, {0.0f, 2.0f}, true},
        {"two leaders", {R"("Leads": true, "Heading": [-1, 0])", R"("Leads": true, "Heading": [-1, 0])"},
         {0.0f, 0.0f}, true},
        {"no leader", {R"("Heading": [-1, 0])", R"("Heading": [-1, 0])"}, {0.0f, 0.0f}, true},
        {"three", {R"("Paired": true)", R"("Paired": true)", R"("Paired": true)"}, {0.0f, 0.0f, 0.0f}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string objects;
        for (std::size_t i = 0; i < c.enemies.size(); ++i) {
            // The index makes each name unique, so the loop below can find every enemy again.
            objects += std::string(objects.empty() ? "" : ", ") + R"({"name": "EnemyPairing)" + std::to_string(i) +
                       R"(", "position": [)" + std::to_string(c.x[i]) + R"(, 2], "components": {"PairingStub": {)" +
                       c.enemies[i] + "}}}";
        }
        ASSERT_TRUE(load(R"("Type": "Vertical", "Size": "Big", "Line": 5)", objects));
        for (std::size_t i = 0; i < c.enemies.size(); ++i) {
            // Parented by hand, as some cases use columns the narrow bridge does not cover.
            fixture.object("EnemyPairing" + std::to_string(i)).setParent(&bridge());
        }
        pressButton();
        fixture.seconds(slideTime);
        EXPECT_EQ(platform().isMoved(), c.slides);
    }
}

TEST_F(TogglePlatformTest, APairingEnemyWithADogDoesNotBoardABridgeInMotion) {
    ASSERT_TRUE(load(R"("Type": "Horizontal", "Size": "Little", "Line": 3)",
                     switchtest::walker("EnemyPairingMain", {6.0f, 2.0f}, R"("PairingStub": {"Dog": true})")));
    engine::GameObject& enemy = fixture.object("EnemyPairingMain");
    pressButton();
    // Still within the pause, which already counts as motion for boarding.
    fixture.seconds(0.1);
    stepTo(fixture, enemy, {1.0f, 0.0f});
    EXPECT_EQ(enemy.parent(), nullptr);

    // Leaves the tile first so the next step is a new contact. By then the bridge has gone up two
    // tiles and rests at y = 2, which is why the enemy steps there.
    stepTo(fixture, enemy, {6.0f, 2.0f});
    fixture.seconds(slideTime);
    stepTo(fixture, enemy, {1.0f, 2.0f});
    EXPECT_EQ(enemy.parent(), &bridge());
}

// The platform has a Hole child but no Platform child. It must report this under its own path and
// then stay put when its red button is pressed, instead of reaching for a bridge it does not have.
TEST(TogglePlatformTreeTest, APlatformWithoutItsBridgeSaysSoAndIgnoresItsButtons) {
    testsupport::SceneFixture fixture(testsupport::SceneFixture::Assets::Shipped);
    ASSERT_TRUE(switchtest::loadSwitches(
        fixture, {"Tr."},
        R"("T": {"name": "Broken", "parent": "Items", "components": {"TogglePlatformController": {"Color": "Red"}},
                 "children": [{"name": "Hole", "components": {"BoxCollider": {}}}]}, )" +
            switchtest::button('r', "Red"),
        switchtest::walker("Walker", {2.0f, 0.0f})));
    stepTo(fixture, fixture.object("Walker"), {1.0f, 0.0f});
    fixture.seconds(slideTime);

    EXPECT_FALSE(fixture.component<TogglePlatformController>("Items/Broken").isMoved());
    EXPECT_TRUE(fixture.log.contains("Items/Broken", engine::LogLevel::Error));
    EXPECT_TRUE(fixture.log.contains("two box colliders", engine::LogLevel::Error));
}

TEST(TogglePlatformHeroTest, TheHeroRidesTheBridgeAcrossWaitsWhileItMovesAndStepsOffOntoGround) {
    // A little horizontal bridge at the foot of a hole two rows high, a red button on its middle tile.
    herotest::HeroBoard board;
    // The bottom row is y = 0, so the hero starts at (1, 1), the platform's corner is (2, 1) and
    // the button is at (3, 1). The zone spans x 2 to 5 and y 1 to 4, with floor above it at y = 4.
    // The legend's lists stack a hole tile under the platform and under the button.
    ASSERT_TRUE(board.loadAndWait(herotest::Board{
        .rows = {"#######", "##...##", "##ttt##", "##ttt##", "#HTrt##", "#######"},
        .legend = R"("t": "prefabs/ForestHole.json",
            "T": ["prefabs/ForestHole.json", {"prefab": "prefabs/TogglePlatform.json", "components": {
                "TogglePlatformController": {"Type": "Horizontal", "Size": "Little", "Line": 3, "Color": "Red"}}}],
            "r": ["prefabs/ForestHole.json", {"prefab": "prefabs/ToggleButton.json", "components": {
                "ToggleButtonController": {"Color": "Red"}}}])"}));
    engine::GameObject& bridge = board.fixture.object("Items/TogglePlatform/Platform");
    // Held by reference: the hero's path changes while it rides.
    engine::GameObject& hero = board.hero().gameObject();
    const auto heroAt = [&hero] { return hero.position().xy(); };

    board.swipe(Vector2::up());  // into the hole: refused
    board.settle();
    EXPECT_EQ(heroAt(), Vector2(1.0f, 1.0f));
    board.swipe(Vector2::right());
    board.settle();
    EXPECT_EQ(hero.parent(), &bridge);
    board.swipe(Vector2::right());  // onto the button
    // Long enough for the step to end, but still inside the pause before the bridge leaves.
    board.fixture.seconds(0.2);
    EXPECT_EQ(heroAt(), Vector2(3.0f, 1.0f));

    board.swipe(Vector2::up());  // while the bridge moves: nothing
    board.fixture.seconds(0.6);
    // Exactly the bridge's own shift of two tiles, from y = 1 to 3; a step taken during the ride
    // would show up as a different tile.
    EXPECT_EQ(heroAt(), Vector2(3.0f, 3.0f));
    EXPECT_EQ(bridge.position().xy(), Vector2(3.5f, 3.5f));

    board.swipe(Vector2::up());
    board.settle();
    EXPECT_EQ(heroAt(), Vector2(3.0f, 4.0f));
    // Back on floor the hero must let go of the bridge, or the next slide would carry it away.
    EXPECT_EQ(hero.parent(), nullptr);
}

}  // namespace
}  // namespace sixrealms
