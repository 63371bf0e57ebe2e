// ToggleSwitchesTest.cpp: toggle buttons flipping with their colour and their links, and crystals counting pieces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/Items/ToggleButtonController.hpp"
#include "Scripts/Items/ToggleCrystalController.hpp"
#include "tests/Scripts/Items/SwitchPieces.hpp"
#include "tests/Scripts/Player/HeroBoard.hpp"

namespace sixrealms {
namespace {

using herotest::Board;
using herotest::HeroBoard;
using switchtest::stepTo;

// The object must have a SpriteRenderer, since the pointer is used unchecked.
std::string shownSprite(engine::GameObject& object) { return object.getComponent<engine::SpriteRenderer>()->sprite; }

// The hero starts at (1, 2) and each swipe is one tile, so two of them end on the red button at
// (3, 2). The second red button at (5, 2) and the blue one at (3, 1) are not touched, so any
// change in them comes through the colour link.
TEST(ToggleButtonTest, TheHeroOnARedButtonFlipsEveryRedButtonAndLeavesTheBlueOne) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait(Board{
        .rows = {"#######", "#H.r.r#", "#..b..#", "#######"},
        .legend = switchtest::button('r', "Red") + ", " + switchtest::button('b', "Blue")}));
    // All three buttons share this path; the lookup gives the first one, which is the red button
    // nearest the hero.
    engine::GameObject& walkedOn = board.fixture.object("Items/ToggleButton");
    EXPECT_EQ(shownSprite(walkedOn), "forest_toggle_button_down_4");

    board.swipe(engine::Vector2::right());
    board.settle();
    board.swipe(engine::Vector2::right());
    board.settle();

    // Asserted before the flips are read, so a walk that went wrong is not mistaken for a fault in
    // the links.
    ASSERT_EQ(board.heroPosition(), engine::Vector2(3.0f, 2.0f));
    std::vector<bool> toggled;
    for (engine::GameObject* child : board.fixture.object("Items").children()) {
        if (const auto* button = child->getComponent<ToggleButtonController>()) toggled.push_back(button->IsToggled);
    }
    EXPECT_EQ(toggled, (std::vector<bool>{true, true, false}));  // the two red ones in reading order, then blue
    EXPECT_EQ(shownSprite(walkedOn), "forest_toggle_button_up_4");
}

// A and B share a group, C hangs directly under Items. Walking on B reaches A twice, false to true
// to false, and C once. Walking on C then reaches A once, leaving it true, while C flips back from
// true to false.
TEST(ToggleButtonLinksTest, AButtonHeardTwiceFlipsTwiceAndOneHeardOnceFlipsOnce) {
    testsupport::SceneFixture fixture(testsupport::SceneFixture::Assets::Shipped);
    ASSERT_TRUE(switchtest::loadSwitches(
        fixture, {"abc."},
        switchtest::button('a', "Red", "Items/Wing/Group") + ", " + switchtest::button('b', "Red", "Items/Wing/Group") +
            ", " + switchtest::button('c', "Red"),
        switchtest::walker("Walker", {3.0f, 0.0f}),
        R"({"name": "Wing", "parent": "Items"}, {"name": "Group", "parent": "Items/Wing"})"));
    // A and B have the same path; the lookup returns A, the first one placed.
    auto& a = fixture.component<ToggleButtonController>("Items/Wing/Group/ToggleButton");
    auto& c = fixture.component<ToggleButtonController>("Items/ToggleButton");
    engine::GameObject& walker = fixture.object("Walker");

    stepTo(fixture, walker, {1.0f, 0.0f});  // onto B
    EXPECT_FALSE(a.IsToggled);  // intended: B is in both of A's link sets
    EXPECT_TRUE(c.IsToggled);

    stepTo(fixture, walker, {2.0f, 0.0f});  // onto C
    EXPECT_TRUE(a.IsToggled);
    EXPECT_FALSE(c.IsToggled);  // its own walk-on flips it back
}

// The table separates whole names from parts of names. Thief and DeathTouchEnemy are refused only
// as they stand, for Thief2 and DeathTouchEnemy1 press; Dog and Sword are also refused inside
// longer names such as WildDog2 and BrokenSword.
TEST(ToggleButtonLinksTest, OnlySomeNamesPressAButton) {
    testsupport::SceneFixture fixture(testsupport::SceneFixture::Assets::Shipped);
    ASSERT_TRUE(switchtest::loadSwitches(fixture, {"r."}, switchtest::button('r', "Green"),
                                         switchtest::walker("Walker", {1.0f, 0.0f})));
    auto& button = fixture.component<ToggleButtonController>("Items/ToggleButton");
    engine::GameObject& walker = fixture.object("Walker");
    int toggles = 0;
    button.Toggled.subscribe([&toggles](engine::Object*) { ++toggles; });

    const struct {
        const char* name;
        bool presses;
    } cases[] = {
        {"Thief", false},         {"Dog", false},       {"WildDog2", false},        {"Sword", false},
        {"BrokenSword", false},   {"DeathTouchEnemy", false}, {"Thief2", true}, {"DeathTouchEnemy1", true},
        {"Player", true},         {"King", true},       {"EnemyWaiting", true},
    };
    for (const auto& walk : cases) {
        SCOPED_TRACE(walk.name);
        walker.setName(walk.name);
        // The state carries over from one case to the next, so each case compares with what it
        // found and not with a fixed value.
        const bool before = button.IsToggled;
        const int togglesBefore = toggles;
        stepTo(fixture, walker, {0.0f, 0.0f});
        EXPECT_EQ(button.IsToggled, walk.presses ? !before : before);
        // The count catches what the state alone would hide: two flips in one contact would leave
        // IsToggled as it was.
        EXPECT_EQ(toggles - togglesBefore, walk.presses ? 1 : 0);
        // Leaving the tile gives the next name a fresh contact.
        stepTo(fixture, walker, {1.0f, 0.0f});
    }
}

// The region becomes part of the sprite name, in lower case. The down look is wanted at the start
// and again after the second flip, but the missing sprite may be reported only once.
TEST(ToggleButtonLinksTest, AButtonWhoseLookTheCatalogueLacksShowsNoneSaysSoOnceAndStillWorks) {
    testsupport::SceneFixture fixture(testsupport::SceneFixture::Assets::Shipped);
    ASSERT_TRUE(switchtest::loadSwitches(
        fixture, {"r."},
        switchtest::piece('r', "ToggleButton", "ToggleButtonController", R"("Color": "Red", "Region": "Parameters")"),
        switchtest::walker("Walker", {1.0f, 0.0f})));
    engine::GameObject& walker = fixture.object("Walker");
    for (int walkOn = 0; walkOn < 2; ++walkOn) {
        stepTo(fixture, walker, {0.0f, 0.0f});
        stepTo(fixture, walker, {1.0f, 0.0f});
    }

    EXPECT_EQ(shownSprite(fixture.object("Items/ToggleButton")), "");
    EXPECT_FALSE(fixture.component<ToggleButtonController>("Items/ToggleButton").IsToggled);  // flipped twice
    int lines = 0;
    for (const engine::LogCapture::Line& line : fixture.log.lines()) {
        // The quotes are part of the search text, so only lines about exactly this sprite are
        // counted; lines about other looks are passed over.
        if (line.text.find("\"parameters_toggle_button_down_4\"") == std::string::npos) continue;
        ++lines;
        EXPECT_EQ(line.level, engine::LogLevel::Error);
        EXPECT_NE(line.text.find("Items/ToggleButton"), std::string::npos) << line.text;
    }
    EXPECT_EQ(lines, 1);
}

// The crystal counts the pieces on it: 1, 2, 1, 0 over the four steps. It turns on when the count
// leaves 0 and off when it returns to 0, so the two steps in between raise no event.
TEST(ToggleCrystalTest, TwoPiecesHoldTheCrystalUntilBothHaveLeft) {
    testsupport::SceneFixture fixture(testsupport::SceneFixture::Assets::Shipped);
    ASSERT_TRUE(switchtest::loadSwitches(
        fixture, {"k.."}, switchtest::crystal('k', "Yellow"),
        switchtest::walker("First", {1.0f, 0.0f}) + ", " + switchtest::walker("Second", {2.0f, 0.0f})));
    auto& crystal = fixture.component<ToggleCrystalController>("Items/ToggleCrystal");
    std::vector<bool> raised;
    crystal.Toggled.subscribe([&](engine::Object* sender) {
        EXPECT_EQ(sender, &crystal);
        // Records the state as a listener sees it, which shows that IsToggled is already updated
        // when the event is raised.
        raised.push_back(crystal.IsToggled);
    });
    EXPECT_EQ(shownSprite(crystal.gameObject()), "forest_toggle_crystal_3");

    stepTo(fixture, fixture.object("First"), {0.0f, 0.0f});
    stepTo(fixture, fixture.object("Second"), {0.0f, 0.0f});
    EXPECT_TRUE(crystal.IsToggled);
    EXPECT_EQ(crystal.insider(), 2);
    // The piece that came first leaves first, so the crystal cannot be tied to the one that
    // switched it on.
    stepTo(fixture, fixture.object("First"), {1.0f, 0.0f});
    EXPECT_TRUE(crystal.IsToggled);
    stepTo(fixture, fixture.object("Second"), {2.0f, 0.0f});
    EXPECT_FALSE(crystal.IsToggled);

    EXPECT_EQ(raised, (std::vector<bool>{true, false}));
    EXPECT_EQ(shownSprite(crystal.gameObject()), "forest_toggle_crystal_3");
}

}  // namespace
}  // namespace sixrealms
