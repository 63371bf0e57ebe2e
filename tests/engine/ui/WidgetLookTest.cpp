// WidgetLookTest.cpp: what a player sees of a slider's value and a toggle's state once the interface is drawn.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/view/DrawList.hpp"
#include "tests/engine/ui/UiTestSupport.hpp"
#include "tests/support/SceneFixture.hpp"

namespace enginetest {
namespace {

using engine::DrawCommand;
using engine::DrawKind;
using engine::DrawList;
using Drawn = std::vector<std::string>;

/// One command as text, "rect (100,40)-(300,60) 0.2,0.2,0.2,1", so a whole frame compares in one go.
std::string describe(const DrawCommand& c) {
    // The stream's default format keeps six significant digits and drops trailing zeros, so 100.0f
    // prints as "100" and tiny rounding errors in a position do not show. Expected strings must be
    // written the same way.
    std::ostringstream out;
    // A name is printed for sprites and texts but not for rectangles. Whatever the text leaves out
    // of a command takes no part in the comparisons.
    out << (c.kind == DrawKind::Rect ? "rect" : c.kind == DrawKind::Sprite ? "sprite " + c.name : "text " + c.name)
        << " (" << c.rect.min.x << "," << c.rect.min.y << ")-(" << c.rect.max.x << "," << c.rect.max.y << ") "
        << c.color.r << "," << c.color.g << "," << c.color.b << "," << c.color.a;
    return out.str();
}

// Builds a new list from the world on each call and keeps the order of its commands, so comparing
// two results also checks what is drawn over what.
Drawn drawn(const testsupport::SceneFixture& fixture) {
    Drawn out;
    for (const DrawCommand& c : DrawList::build(fixture.world).commands) out.push_back(describe(c));
    return out;
}

// A volume slider over x 100..300, y 40..60, with its label as a child, and a marker drawn after it.
constexpr const char* volumeScene = R"({"scene": "Volume", "objects": [
    {"name": "Volume", "components": {
        "UIElement": {"anchorMin": [0, 0], "anchorMax": [0, 0], "offsetMin": [100, 40], "offsetMax": [300, 60]},
        "Image": {"color": [0.2, 0.2, 0.2]},
        "Slider": {"value": 0.5, "fillColor": [0, 1, 0], "handleColor": [1, 0, 0], "handleWidth": 10}},
     "children": [
        {"name": "Label", "components": {"UIElement": {"raycastTarget": false}, "Text": {"text": "Volume"}}}]},
    {"name": "After", "components": {
        "UIElement": {"anchorMin": [0, 0], "anchorMax": [0, 0], "offsetMin": [0, 0], "offsetMax": [10, 10]},
        "Image": {"color": [0, 0, 1]}}}]})";

// The scene gives three colour numbers; the fourth, alpha, comes out as 1.
const std::string track = "rect (100,40)-(300,60) 0.2,0.2,0.2,1";
// The label sets no anchors or offsets and is expected to fill its parent's rectangle.
const std::string label = "text Volume (100,40)-(300,60) 0,0,0,1";
const std::string after = "rect (0,0)-(10,10) 0,0,1,1";

// The left edge stays at the track's 100 and the right edge follows the value. Going through
// describe keeps the number format the same on both sides of a comparison.
std::string fillTo(float right) {
    return describe(DrawCommand{DrawKind::Rect, "", {{100.0f, 40.0f}, {right, 60.0f}}, false, {0, 1, 0, 1}});
}

// Half of the scene's handleWidth of 10 lies on either side, so a centre at 100 puts the handle's
// left edge at 95, outside the track.
std::string handleAt(float centre) {
    return describe(
        DrawCommand{DrawKind::Rect, "", {{centre - 5.0f, 40.0f}, {centre + 5.0f, 60.0f}}, false, {1, 0, 0, 1}});
}

struct SliderLookTest : ::testing::Test {
    testsupport::SceneFixture fixture;
    // Done here and not in a constructor because ASSERT_TRUE returns from the function it is used
    // in, which a constructor does not allow.
    void SetUp() override {
        fixture.world.setScreenSize({400.0f, 200.0f});
        ASSERT_TRUE(fixture.loadScene(volumeScene));
        fixture.frames(1);
    }
    engine::Slider& slider() { return fixture.component<engine::Slider>("Volume"); }
};

TEST_F(SliderLookTest, TheFillReachesTheValueAndTheHandleIsCentredThereAboveTheTrackBelowTheLabel) {
    struct Case {
        float minValue;
        float maxValue;
        float value;
        std::optional<float> fillRight;  ///< None: nothing is filled at the minimum.
        float handleCentre;
    };
    // A position is 100 + 200 * (value - minValue) / (maxValue - minValue). For -1..3 and value 2
    // that is 100 + 200 * 3 / 4 = 250; for 4..2 and value 2.5 it is 100 + 200 * (-1.5 / -2), again
    // 250.
    const Case cases[] = {
        {0.0f, 1.0f, 0.0f, std::nullopt, 100.0f},
        {0.0f, 1.0f, 0.5f, 200.0f, 200.0f},
        {0.0f, 1.0f, 1.0f, 300.0f, 300.0f},
        {0.0f, 1.0f, 1.5f, 300.0f, 300.0f},  // kept within the range
        {0.0f, 10.0f, 2.5f, 150.0f, 150.0f},
        {-1.0f, 3.0f, 2.0f, 250.0f, 250.0f},
        // The left edge stands for minValue even when it is the larger end.
        {4.0f, 2.0f, 2.5f, 250.0f, 250.0f},
    };
    for (const Case& c : cases) {
        slider().minValue = c.minValue;
        slider().maxValue = c.maxValue;
        // Set after both ends of the range, so that the value is held to this case's range and not
        // to the one left by the previous case.
        slider().setValueWithoutNotify(c.value);
        Drawn expected{track};
        if (c.fillRight) expected.push_back(fillTo(*c.fillRight));
        // The handle follows the fill, the child label follows its parent's parts, and the next
        // object comes last.
        expected.insert(expected.end(), {handleAt(c.handleCentre), label, after});
        EXPECT_EQ(drawn(fixture), expected) << "range " << c.minValue << ".." << c.maxValue << ", value " << c.value;
    }
}

TEST_F(SliderLookTest, DraggingMovesTheFillAndHandleUnderTheFinger) {
    // 250 is three quarters along the track, so value and drawing must agree on both conversions:
    // from pixel to value and back to the same pixel.
    fixture.pointerDown({250.0f, 50.0f});
    EXPECT_EQ(drawn(fixture), (Drawn{track, fillTo(250.0f), handleAt(250.0f), label, after}));
    fixture.pointerMove({130.0f, 50.0f});
    fixture.pointerUp({130.0f, 50.0f});
    EXPECT_EQ(drawn(fixture), (Drawn{track, fillTo(130.0f), handleAt(130.0f), label, after}));
}

TEST(SliderLookHiddenTest, AHiddenOrDisabledSliderDrawsNoValue) {
    struct Case {
        const char* what;
        // Applied after loading but before the first frame, which is why these cases do not use
        // SliderLookTest, whose SetUp has already run one.
        std::function<void(testsupport::SceneFixture&)> change;
        Drawn expected;
    };
    // Hiding or flattening the object takes the child label with it, while disabling just the
    // slider leaves track and label. In the generic lambdas f has a dependent type, so the call
    // with an explicit template argument needs the template keyword.
    const std::vector<Case> cases = {
        {"object inactive", [](auto& f) { f.object("Volume").setActive(false); }, {after}},
        {"scaled to nothing", [](auto& f) { f.object("Volume").setLocalScale({0.0f, 1.0f, 1.0f}); }, {after}},
        {"slider disabled", [](auto& f) { f.template component<engine::Slider>("Volume").setEnabled(false); },
         {track, label, after}},
        {"no handle width", [](auto& f) { f.template component<engine::Slider>("Volume").handleWidth = 0.0f; },
         {track, fillTo(200.0f), label, after}},
    };
    for (const Case& c : cases) {
        testsupport::SceneFixture fixture;
        fixture.world.setScreenSize({400.0f, 200.0f});
        ASSERT_TRUE(fixture.loadScene(volumeScene));
        c.change(fixture);
        fixture.frames(1);
        EXPECT_EQ(drawn(fixture), c.expected) << c.what;
    }
}

TEST(SliderLookDefaultsTest, AnUnstyledSliderStillShowsItsValueApartFromItsTrack) {
    testsupport::SceneFixture fixture;
    fixture.world.setScreenSize({400.0f, 200.0f});
    ASSERT_TRUE(fixture.loadScene(R"({"scene": "Plain", "objects": [{"name": "Volume", "components": {)" +
                                  pixelRect(100, 40, 300, 60) + R"(, "Image": {}, "Slider": {"value": 0.5}}}]})"));
    fixture.frames(1);
    // Kept in a variable because the references below point into its commands.
    const DrawList list = DrawList::build(fixture.world);
    // Stops the test before the indexing below if a command is missing.
    ASSERT_EQ(list.commands.size(), 3u);
    const DrawCommand& plainTrack = list.commands[0];
    const DrawCommand& fill = list.commands[1];
    const DrawCommand& handle = list.commands[2];
    EXPECT_EQ(fill.rect, (engine::ScreenRect{{100.0f, 40.0f}, {200.0f, 60.0f}}));
    // The handle must straddle the value's position at 200; its default width is left open.
    EXPECT_LT(handle.rect.min.x, 200.0f);
    EXPECT_GT(handle.rect.max.x, 200.0f);
    // The three colours are compared with one another and not with fixed values, so the defaults
    // may change as long as they stay distinct.
    EXPECT_NE(fill.color, plainTrack.color);
    EXPECT_NE(handle.color, fill.color);
    EXPECT_NE(handle.color, plainTrack.color);
}

/// Two language toggles in one group, authored with the same grey image; English starts on.
constexpr const char* languageScene = R"({"scene": "Languages", "objects": [
    {"name": "Languages", "components": {"ToggleGroup": {}}},
    {"name": "English", "components": {
        "UIElement": {"anchorMin": [0, 0], "anchorMax": [0, 0], "offsetMin": [100, 100], "offsetMax": [200, 200]},
        "Image": {"color": [0.3, 0.3, 0.4]},
        "Toggle": {"isOn": true, "group": "@Languages", "onColor": [0.4, 0.7, 1], "offColor": [0.2, 0.2, 0.25]}}},
    {"name": "French", "components": {
        "UIElement": {"anchorMin": [0, 0], "anchorMax": [0, 0], "offsetMin": [300, 100], "offsetMax": [400, 200]},
        "Image": {"color": [0.3, 0.3, 0.4]},
        "Toggle": {"group": "@Languages", "onColor": [0.4, 0.7, 1], "offColor": [0.2, 0.2, 0.25]}}}]})";

// The authored grey 0.3,0.3,0.4 appears in none of these four looks, so a toggle that failed to
// apply its state colour would not match.
const std::string englishOn = "rect (100,100)-(200,200) 0.4,0.7,1,1";
const std::string englishOff = "rect (100,100)-(200,200) 0.2,0.2,0.25,1";
const std::string frenchOn = "rect (300,100)-(400,200) 0.4,0.7,1,1";
const std::string frenchOff = "rect (300,100)-(400,200) 0.2,0.2,0.25,1";

TEST(ToggleLookTest, EachToggleShowsItsStateColourFromTheFirstFrameThroughEveryGroupSwitch) {
    testsupport::SceneFixture fixture;
    fixture.world.setScreenSize({500.0f, 300.0f});
    ASSERT_TRUE(fixture.loadScene(languageScene));
    fixture.frames(1);
    EXPECT_EQ(drawn(fixture), (Drawn{englishOn, frenchOff})) << "the authored grey gives way at start";

    fixture.pointerDown({350.0f, 150.0f});
    fixture.pointerUp({350.0f, 150.0f});
    EXPECT_EQ(drawn(fixture), (Drawn{englishOff, frenchOn})) << "turned off by the group, English looks off";

    fixture.component<engine::Toggle>("English").setIsOnWithoutNotify(true);
    EXPECT_EQ(drawn(fixture), (Drawn{englishOn, frenchOff})) << "a change without a notice still shows";

    // The group in this scene leaves allowSwitchOff at its default, and the expected result shows
    // that the default refuses to leave it with nothing on.
    fixture.component<engine::Toggle>("English").setIsOn(false);
    EXPECT_EQ(drawn(fixture), (Drawn{englishOn, frenchOff})) << "a refused switch-off leaves the look alone";
}

TEST(ToggleLookTest, SpritesAndColoursApplyEachOnlyWhenSet) {
    struct Case {
        const char* fields;
        std::string onLook;
        std::string offLook;
    };
    // With colours alone the image stays a plain rectangle; with sprites alone the authored
    // 0.3,0.3,0.4 still tints them; with both, each replaces its own part.
    const Case cases[] = {
        {R"("onColor": [1, 1, 0], "offColor": [0.5, 0.5, 0])", "rect (0,0)-(10,10) 1,1,0,1",
         "rect (0,0)-(10,10) 0.5,0.5,0,1"},
        {R"("onSprite": "box_on", "offSprite": "box_off")", "sprite box_on (0,0)-(10,10) 0.3,0.3,0.4,1",
         "sprite box_off (0,0)-(10,10) 0.3,0.3,0.4,1"},
        {R"("onSprite": "box_on", "offSprite": "box_off", "onColor": [1, 1, 0], "offColor": [0.5, 0.5, 0])",
         "sprite box_on (0,0)-(10,10) 1,1,0,1", "sprite box_off (0,0)-(10,10) 0.5,0.5,0,1"},
    };
    for (const Case& c : cases) {
        testsupport::SceneFixture fixture;
        // The case's fields come last in the Toggle object, so unlike the slider scenes they must
        // not end with a comma.
        ASSERT_TRUE(fixture.loadScene(R"({"scene": "Alone", "objects": [{"name": "Sound", "components": {)" +
                                      pixelRect(0, 0, 10, 10) + R"(, "Image": {"color": [0.3, 0.3, 0.4]},
            "Toggle": {"isOn": true, )" + c.fields + "}}}]}"));
        fixture.frames(1);
        EXPECT_EQ(drawn(fixture), Drawn{c.onLook}) << c.fields;
        // Without a group the switch-off is accepted, and the new look is expected with no further
        // frame run.
        fixture.component<engine::Toggle>("Sound").setIsOn(false);
        EXPECT_EQ(drawn(fixture), Drawn{c.offLook}) << c.fields;
    }
}

}  // namespace
}  // namespace enginetest
