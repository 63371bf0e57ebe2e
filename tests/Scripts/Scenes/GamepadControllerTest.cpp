// GamepadControllerTest.cpp: the swipe pad: threshold, ties, turning within one drag, lifting the finger.
#include <gtest/gtest.h>

#include "Scripts/Scenes/GamepadController.hpp"
#include "tests/support/SceneFixture.hpp"

namespace herotest {
namespace {

using engine::Vector2;

// These tests drive the shipped pad prefab with simulated touches and read back the direction it
// holds. A drag goes from press to move to lift: the move decides the direction, the lift clears
// it. The fixture and its scene are built anew for each test, so nothing carries over between
// them. The last test leaves touches aside and checks where the pad's centre lies on the screen.
constexpr Vector2 press{500.0f, 500.0f};

class GamepadControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fixture.loadScene(R"({"scene": "PadOnly", "include": ["prefabs/Gamepad.json"]})"));
    }
    sixrealms::GamepadController& pad() { return fixture.component<sixrealms::GamepadController>("Gamepad"); }

    testsupport::SceneFixture fixture{testsupport::SceneFixture::Assets::Shipped};
};

TEST_F(GamepadControllerTest, ADragSetsADirectionOnlyBeyondTheThresholdAndVerticalWinsTies) {
    struct Case {
        Vector2 drag;
        Vector2 expected;
    };
    // Exactly 100 px is still no swipe on either axis, 101 px is one. At (150, 150) the axes tie
    // and the vertical one wins; at (150, -120) the longer horizontal one does.
    const Case cases[] = {
        {{100.0f, 0.0f}, Vector2::zero()},      {{101.0f, 0.0f}, Vector2::right()},
        {{-101.0f, 0.0f}, Vector2::left()},     {{0.0f, 100.0f}, Vector2::zero()},
        {{0.0f, -101.0f}, Vector2::down()},     {{-100.0f, -100.0f}, Vector2::zero()},
        {{150.0f, 150.0f}, Vector2::up()},      {{-150.0f, -150.0f}, Vector2::down()},
        {{150.0f, -120.0f}, Vector2::right()},  {{-30.0f, 101.0f}, Vector2::up()},
    };
    for (const Case& c : cases) {
        fixture.swipe(press, c.drag);
        EXPECT_TRUE(pad().IsPointerDown);
        EXPECT_EQ(pad().currentDirection, c.expected) << "drag " << c.drag.x << ", " << c.drag.y;
        // Lifting between cases matters: without it the (0, 100) drag, which sets nothing, would
        // still show the left of the case before it.
        fixture.pointerUp(press + c.drag);
    }
}

TEST_F(GamepadControllerTest, OneDragTurnsFromRightToUpBecauseEachSwipeIsMeasuredFromTheLast) {
    fixture.pointerDown(press);
    fixture.pointerMove(press + Vector2{120.0f, 0.0f});
    EXPECT_EQ(pad().currentDirection, Vector2::right());
    // 60 px more each way from where the right swipe was recognised: no new swipe, the direction stays.
    fixture.pointerMove(press + Vector2{180.0f, 60.0f});
    EXPECT_EQ(pad().currentDirection, Vector2::right());
    // From (120, 0), where the right swipe was recognised, this point lies 120 px straight up,
    // which passes the threshold.
    fixture.pointerMove(press + Vector2{120.0f, 120.0f});
    EXPECT_EQ(pad().currentDirection, Vector2::up());
}

TEST_F(GamepadControllerTest, LiftingTheFingerClearsTheDirectionAndLaterMovesAreIgnored) {
    fixture.swipe(press, {0.0f, 200.0f});
    ASSERT_EQ(pad().currentDirection, Vector2::up());
    fixture.pointerUp(press + Vector2{0.0f, 200.0f});
    EXPECT_FALSE(pad().IsPointerDown);
    EXPECT_EQ(pad().currentDirection, Vector2::zero());
    fixture.pointerMove(press + Vector2{400.0f, 200.0f});
    EXPECT_EQ(pad().currentDirection, Vector2::zero());
    // The next touch starts from its own press, not from the end of the last drag.
    fixture.swipe({1000.0f, 500.0f}, {-50.0f, 0.0f});
    // The finger is now at (950, 500), 450 px right of where the last drag was lifted, yet just 50
    // px from its own press.
    EXPECT_EQ(pad().currentDirection, Vector2::zero());
}

TEST_F(GamepadControllerTest, KeysPressAtThePadsCentreOnTheScreenAndNowhereWithoutAnActivePad) {
    fixture.world.setScreenSize({1280.0f, 640.0f});
    EXPECT_EQ(sixrealms::GamepadController::screenCentre(fixture.world),
              std::optional<Vector2>(Vector2(640.0f, 320.0f)));

    // An inactive pad has to count the same as a scene without one, which the second fixture below
    // covers.
    fixture.object("Gamepad").setActive(false);
    EXPECT_EQ(sixrealms::GamepadController::screenCentre(fixture.world), std::nullopt);

    testsupport::SceneFixture village{testsupport::SceneFixture::Assets::Shipped};
    ASSERT_TRUE(village.loadScene(R"({"scene": "NoPad", "objects": [{"name": "Board"}]})"));
    EXPECT_EQ(sixrealms::GamepadController::screenCentre(village.world), std::nullopt);
}

}  // namespace
}  // namespace herotest
