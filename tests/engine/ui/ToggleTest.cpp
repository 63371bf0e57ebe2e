// ToggleTest.cpp: toggles flip on click, keep their group exclusive, and report every change.
#include <gtest/gtest.h>

#include "engine/ui/Image.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "tests/engine/ui/UiTestSupport.hpp"
#include "tests/support/SceneFixture.hpp"

namespace enginetest {
namespace {

using engine::Vector2;
using Calls = std::vector<std::string>;

constexpr Vector2 englishPoint{150.0f, 150.0f};
constexpr Vector2 frenchPoint{350.0f, 150.0f};

/// The settings screen's language choice: English on, French off, one group; each toggle reports to the panel.
std::string languageScene(bool allowSwitchOff) {
    // The flag is written as the JSON words true or false. The bindings carry no argument, so the
    // recorder's operations receive the toggle's new state.
    return R"({"scene": "Languages", "objects": [
        {"name": "Panel", "components": {"CallRecorder": {}}},
        {"name": "Languages", "components": {"ToggleGroup": {"allowSwitchOff": )" +
           std::string(allowSwitchOff ? "true" : "false") + R"(}}},
        {"name": "English", "components": {)" + pixelRect(100, 100, 200, 200) + R"(, "Image": {},
            "Toggle": {"isOn": true, "group": "@Languages", "onSprite": "box_on", "offSprite": "box_off",
                       "onValueChanged": [{"target": "@Panel", "component": "CallRecorder",
                                           "operation": "EnglishChanged"}]}}},
        {"name": "French", "components": {)" + pixelRect(300, 100, 400, 200) + R"(, "Image": {},
            "Toggle": {"group": "@Languages", "onSprite": "box_on", "offSprite": "box_off",
                       "onValueChanged": [{"target": "@Panel", "component": "CallRecorder",
                                           "operation": "FrenchChanged"}]}}}]})";
}

struct ToggleTest : ::testing::Test {
    testsupport::SceneFixture fixture;
    // Both scenes name CallRecorder, so it is registered before any test body loads one.
    ToggleTest() { registerUiTestComponents(); }
    Calls& calls() { return fixture.component<CallRecorder>("Panel").calls; }
    engine::Toggle& toggle(const char* name) { return fixture.component<engine::Toggle>(name); }
    // Press and release at the same point with the default pointer, on the member fixture; a test
    // with a second fixture has to send the two events itself.
    void click(Vector2 at) {
        fixture.pointerDown(at);
        fixture.pointerUp(at);
    }
};

TEST_F(ToggleTest, TurningOneOnTurnsTheOtherOffAndBothReportTheirNewValue) {
    ASSERT_TRUE(fixture.loadScene(languageScene(false)));
    // Runs a frame so that a notice sent at start-up would be caught too.
    fixture.frames(1);
    EXPECT_TRUE(calls().empty()) << "the values in the file are no change";
    // Starts as true so that the false checked below can come only from the notice.
    bool englishSeenByCode = true;
    toggle("English").onValueChanged.subscribe([&](bool on) { englishSeenByCode = on; });

    click(frenchPoint);
    // The toggle that goes off reports before the one that comes on.
    EXPECT_EQ(calls(), (Calls{"English off", "French on"}));
    EXPECT_FALSE(englishSeenByCode);
    EXPECT_FALSE(toggle("English").isOn());
    EXPECT_TRUE(toggle("French").isOn());
    EXPECT_EQ(fixture.component<engine::Image>("English").sprite, "box_off");
    EXPECT_EQ(fixture.component<engine::Image>("French").sprite, "box_on");

    calls().clear();
    click(englishPoint);
    // English comes first in the file, yet French reports first, so the order follows the switch
    // and not the scene.
    EXPECT_EQ(calls(), (Calls{"French off", "English on"}));
}

TEST_F(ToggleTest, TheToggleThatIsOnStaysOnUnlessTheGroupAllowsSwitchingOff) {
    ASSERT_TRUE(fixture.loadScene(languageScene(false)));
    click(englishPoint);
    // The group refuses the change from code just as it refused the click, and neither attempt is
    // reported.
    toggle("English").setIsOn(false);
    EXPECT_TRUE(toggle("English").isOn());
    EXPECT_TRUE(calls().empty());

    // A scene of its own with allowSwitchOff true, where the same click leaves the group with
    // nothing on.
    testsupport::SceneFixture lenient;
    ASSERT_TRUE(lenient.loadScene(languageScene(true)));
    lenient.pointerDown(englishPoint);
    lenient.pointerUp(englishPoint);
    EXPECT_FALSE(lenient.component<engine::Toggle>("English").isOn());
    EXPECT_EQ(lenient.component<CallRecorder>("Panel").calls, (Calls{"English off"}));
    EXPECT_FALSE(lenient.component<engine::ToggleGroup>("Languages").anyTogglesOn());
}

TEST_F(ToggleTest, CodeChangesNotifyUnlessAskedNotToAndStillKeepTheGroupExclusive) {
    ASSERT_TRUE(fixture.loadScene(languageScene(false)));
    // The silence covers the whole switch: English goes off as a result and does not report that
    // either.
    toggle("French").setIsOnWithoutNotify(true);
    EXPECT_FALSE(toggle("English").isOn());
    EXPECT_TRUE(calls().empty());
    toggle("English").setIsOn(true);
    EXPECT_EQ(calls(), (Calls{"French off", "English on"}));
    calls().clear();
    // English is already on, so nothing changes and neither toggle reports.
    toggle("English").setIsOn(true);
    EXPECT_TRUE(calls().empty()) << "setting the same value is no change";
}

TEST_F(ToggleTest, AnInactiveToggleIsOutOfItsGroupAndHearsNothing) {
    ASSERT_TRUE(fixture.loadScene(languageScene(false)));
    // English keeps its isOn value while inactive; it just takes no part in clicks or in the
    // group.
    fixture.object("English").setActive(false);
    click(englishPoint);
    EXPECT_TRUE(calls().empty());
    click(frenchPoint);
    // There is no "English off": the switch passes over the inactive toggle, so both hold isOn as
    // true at the end.
    EXPECT_EQ(calls(), (Calls{"French on"}));
    EXPECT_TRUE(toggle("English").isOn()) << "the group only turns off the toggles that are in play";
}

TEST_F(ToggleTest, AToggleWithoutAGroupFlipsBothWays) {
    ASSERT_TRUE(fixture.loadScene(R"({"scene": "Alone", "objects": [
        {"name": "Panel", "components": {"CallRecorder": {}}},
        {"name": "English", "components": {)" + pixelRect(100, 100, 200, 200) + R"(,
            "Toggle": {"onValueChanged": [{"target": "@Panel", "component": "CallRecorder",
                                           "operation": "EnglishChanged", "argument": true}]}}}]})"));
    // The toggle starts off, so the first click turns it on and the second turns it off again.
    click(englishPoint);
    click(englishPoint);
    EXPECT_FALSE(toggle("English").isOn());
    // The file's fixed argument true reaches the recorder both times, so the second entry says
    // "on" although the toggle went off. The state has to be read from isOn.
    EXPECT_EQ(calls(), (Calls{"English on", "English on"})) << "an argument in the file wins over the value";
}

}  // namespace
}  // namespace enginetest
