// PointerEventRaiserTest.cpp: interface elements that pass their pointer events on to the swipe pad.
#include <gtest/gtest.h>

#include "Scripts/Scenes/GamepadController.hpp"
#include "Scripts/Scenes/PointerEventRaiser.hpp"
#include "engine/view/PointerRouter.hpp"
#include "tests/support/SceneFixture.hpp"

namespace herotest {
namespace {

using engine::Vector2;
using sixrealms::GamepadController;
using sixrealms::PointerEventRaiser;

// The point every pointer test here presses. The first test asserts that the button is what the
// router hits there, so in the scenes built with a button, a pad that reacts to this press can
// only have got the event through it.
constexpr Vector2 press{960.0f, 540.0f};

/// A screen-wide button above the pad: the pad itself never sees the pointer, only what the button forwards.
std::string sceneWithButton(const std::string& name, bool withPad, const std::string& before = "") {
    // Both optional fragments are pasted straight in front of more JSON, so each must end with its
    // own comma or be empty. `before` goes ahead of the button in the object list.
    const std::string include = withPad ? R"("include": ["prefabs/Gamepad.json"],)" : "";
    return R"({"scene": ")" + name + R"(", )" + include + R"( "objects": [)" + before +
           R"({"name": "Button", "components": {"UIElement": {}, "PointerEventRaiser": {}}}]})";
}

TEST(PointerEventRaiserTest, AButtonOverThePadForwardsDownMoveAndUp) {
    testsupport::SceneFixture fixture(testsupport::SceneFixture::Assets::Shipped);
    ASSERT_TRUE(fixture.loadScene(sceneWithButton("Raised", true)));
    auto& pad = fixture.component<GamepadController>("Gamepad");
    // Without this check the swipe might reach the pad directly, and the test would pass with no
    // forwarding at all.
    ASSERT_EQ(fixture.world.pointers().hit(press), &fixture.object("Button"));

    // The swipe leaves the pointer held, so the direction is read in mid-gesture. A pressed pad
    // shows that the down event arrived, and a left direction shows that the move did.
    fixture.swipe(press, {-150.0f, 0.0f});
    EXPECT_TRUE(pad.IsPointerDown);
    EXPECT_EQ(pad.currentDirection, Vector2::left());
    fixture.pointerUp(press);
    EXPECT_FALSE(pad.IsPointerDown);
    EXPECT_EQ(pad.currentDirection, Vector2::zero());
}

TEST(PointerEventRaiserTest, TheTargetIsFoundByNameNotByTag) {
    testsupport::SceneFixture fixture(testsupport::SceneFixture::Assets::Shipped);
    // The decoy has a controller of its own and the wanted word as its tag, so a lookup by tag
    // could settle on it.
    const std::string decoy =
        R"({"name": "Decoy", "tag": "Gamepad", "components": {"GamepadController": {}}}, )";
    ASSERT_TRUE(fixture.loadScene(sceneWithButton("Decoyed", true, decoy)));
    // `target` is a static member, so it is read through the class and not through the button's
    // component.
    EXPECT_EQ(PointerEventRaiser::target.get(), &fixture.object("Gamepad"));
    fixture.pointerDown(press);
    EXPECT_TRUE(fixture.component<GamepadController>("Gamepad").IsPointerDown);
    EXPECT_FALSE(fixture.component<GamepadController>("Decoy").IsPointerDown);
}

TEST(PointerEventRaiserTest, ALaterSceneLooksThePadUpAgainOnceTheOldOneIsGone) {
    testsupport::SceneFixture fixture(testsupport::SceneFixture::Assets::Shipped);
    ASSERT_TRUE(fixture.loadScene(sceneWithButton("First", true)));
    // A Ref tests false once its object is destroyed, while a raw pointer would dangle after the
    // second load.
    const engine::Ref<engine::GameObject> firstPad(fixture.object("Gamepad"));
    ASSERT_EQ(PointerEventRaiser::target, firstPad);

    ASSERT_TRUE(fixture.loadScene(sceneWithButton("Second", true)));
    EXPECT_FALSE(firstPad);
    EXPECT_EQ(PointerEventRaiser::target.get(), &fixture.object("Gamepad"));
    fixture.pointerDown(press);
    EXPECT_TRUE(fixture.component<GamepadController>("Gamepad").IsPointerDown);
}

TEST(PointerEventRaiserTest, WithoutAPadEventsGoNowhereAndTheLogSaysSoOnce) {
    testsupport::SceneFixture fixture(testsupport::SceneFixture::Assets::Shipped);
    ASSERT_TRUE(fixture.loadScene(sceneWithButton("Padless", false)));
    // Swipe and release send several events, yet only one error may be logged for all of them.
    fixture.swipe(press, {0.0f, 150.0f});
    fixture.pointerUp(press);
    EXPECT_TRUE(fixture.log.contains("no object named \"Gamepad\"", engine::LogLevel::Error));
    EXPECT_EQ(fixture.log.count(engine::LogLevel::Error), 1u);
}

TEST(PointerEventRaiserTest, ARaiserOnThePadItselfDoesNotHandEventsBackToItself) {
    testsupport::SceneFixture fixture(testsupport::SceneFixture::Assets::Shipped);
    // The entry addresses the included pad by path, so raiser and controller sit on one object.
    // Target and sender are then the same, and unconditional forwarding could send an event round
    // without end.
    ASSERT_TRUE(fixture.loadScene(R"({"scene": "SelfRaised", "include": ["prefabs/Gamepad.json"],
        "objects": [{"path": "Gamepad", "components": {"PointerEventRaiser": {}}}]})"));
    fixture.swipe(press, {0.0f, -150.0f});
    EXPECT_EQ(fixture.component<GamepadController>("Gamepad").currentDirection, Vector2::down());
}

}  // namespace
}  // namespace herotest
