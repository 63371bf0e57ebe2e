// SliderTest.cpp: a slider follows the pointer along its rectangle, stays in range and reports each change.
#include <gtest/gtest.h>

#include "engine/ui/Slider.hpp"
#include "tests/engine/ui/UiTestSupport.hpp"
#include "tests/support/SceneFixture.hpp"

namespace enginetest {
namespace {

using Calls = std::vector<std::string>;

/// A volume slider over x 100..500, bound to the panel's SwitchVolume without an argument.
std::string volumeScene(const std::string& sliderFields) {
    // The fields are pasted in front of "onValueChanged", so the argument must be empty or end
    // with a comma.
    return R"({"scene": "Volume", "objects": [
        {"name": "Panel", "components": {"CallRecorder": {}}},
        {"name": "Volume", "components": {)" + pixelRect(100, 100, 500, 140) + R"(,
            "Slider": {)" + sliderFields + R"("onValueChanged": [{"target": "@Panel", "component": "CallRecorder",
                                                    "operation": "SwitchVolume"}]}}}]})";
}

struct SliderTest : ::testing::Test {
    testsupport::SceneFixture fixture;
    // CallRecorder has to be known by name before a test loads the scene.
    SliderTest() { registerUiTestComponents(); }
    Calls& calls() { return fixture.component<CallRecorder>("Panel").calls; }
    engine::Slider& slider() { return fixture.component<engine::Slider>("Volume"); }
};

TEST_F(SliderTest, DraggingSetsTheValueUnderThePointerAndAReleaseBeyondTheEndClamps) {
    ASSERT_TRUE(fixture.loadScene(volumeScene(R"("value": 0.5, )")));
    std::vector<float> heardByCode;
    // The lambda writes to a local vector, which must outlive every later change of value in this
    // test.
    slider().onValueChanged.subscribe([&](float v) { heardByCode.push_back(v); });
    // The value is the pointer's share of the width: (200 - 100) / 400 = 0.25, and 400 gives 0.75.
    // These fractions are exact in a float, so comparing with == is sound.
    fixture.pointerDown({200.0f, 120.0f});
    fixture.pointerMove({400.0f, 120.0f});
    fixture.pointerMove({900.0f, 120.0f});  // off the slider: the move goes elsewhere
    // The slider keeps the pointer it was pressed with, so it hears this release: (900 - 100) /
    // 400 = 2, held to 1.
    fixture.pointerUp({900.0f, 120.0f});
    EXPECT_EQ(heardByCode, (std::vector<float>{0.25f, 0.75f, 1.0f}));
    EXPECT_EQ(calls(), (Calls{"Volume 0.250000", "Volume 0.750000", "Volume 1.000000"}));
    EXPECT_FALSE(slider().isDragged());

    calls().clear();
    // The right edge stands for 1, the value left by the release above.
    fixture.pointerDown({500.0f, 120.0f});
    EXPECT_TRUE(calls().empty()) << "pressing where the value already is changes nothing";
}

TEST_F(SliderTest, ValuesAreClampedToTheRangeFromFilesAndCode) {
    struct Case {
        const char* fields;
        float setTo;
        float fromFile;
        float afterSet;
        float normalized;
    };
    // The last case turns the range round: 0 is held to the nearer end 2, 5 to the end 4, and 4 is
    // normalized to 0 because the share is measured from minValue.
    const std::vector<Case> cases = {
        {R"("value": 1.5, )", -0.25f, 1.0f, 0.0f, 0.0f},
        {R"("value": 0.2, )", 0.6f, 0.2f, 0.6f, 0.6f},
        {R"("minValue": 2, "maxValue": 4, "value": 10, )", 3.0f, 4.0f, 3.0f, 0.5f},
        {R"("minValue": 4, "maxValue": 2, "value": 0, )", 5.0f, 2.0f, 4.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        testsupport::SceneFixture f;
        ASSERT_TRUE(f.loadScene(volumeScene(c.fields)));
        engine::Slider& s = f.component<engine::Slider>("Volume");
        EXPECT_EQ(s.value(), c.fromFile);
        EXPECT_TRUE(f.component<CallRecorder>("Panel").calls.empty()) << "clamping the file's value is no notice";
        s.setValue(c.setTo);
        EXPECT_EQ(s.value(), c.afterSet);
        EXPECT_EQ(s.normalizedValue(), c.normalized);
    }
}

TEST_F(SliderTest, ANonInteractableSliderIgnoresThePointerButCodeStillSetsIt) {
    ASSERT_TRUE(fixture.loadScene(volumeScene(R"("interactable": false, )")));
    // On an interactable slider this press would give 0.5.
    fixture.pointerDown({300.0f, 120.0f});
    fixture.pointerUp({300.0f, 120.0f});
    EXPECT_EQ(slider().value(), 0.0f);
    slider().setValueWithoutNotify(0.3f);
    EXPECT_EQ(slider().value(), 0.3f);
    EXPECT_TRUE(calls().empty());
}

}  // namespace
}  // namespace enginetest
