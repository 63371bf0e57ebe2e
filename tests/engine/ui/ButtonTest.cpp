// ButtonTest.cpp: clicks reach the operations a scene file binds, presses show their look, touches stay apart.
#include <functional>

#include <gtest/gtest.h>

#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "tests/engine/ui/UiTestSupport.hpp"
#include "tests/support/SceneFixture.hpp"

namespace enginetest {
namespace {

using engine::Vector2;
using Calls = std::vector<std::string>;

/// A go-back button at 100..300 x 100..200 bound to the interface's LoadScene with an argument and to RetryScene.
std::string buttonScene(const std::string& moreButtonFields = "") {
    // The extra text goes in straight after the pressedSprite value, so unless it is empty it has
    // to start with a comma, as in , "normalSprite": "ad_unavailable".
    return R"({"scene": "ButtonScene", "objects": [
        {"name": "Interface", "components": {"CallRecorder": {}}},
        {"name": "GoBack", "components": {)" + pixelRect(100, 100, 300, 200) + R"(,
            "Image": {"sprite": "back_rest"},
            "Button": {"pressedSprite": "back_pressed")" + moreButtonFields + R"(, "onClick": [
                {"target": "@Interface", "component": "CallRecorder", "operation": "LoadScene",
                 "argument": "VillageScene"},
                {"target": "@Interface", "component": "CallRecorder", "operation": "RetryScene"}]}}}]})";
}

// Holds the scene fixture and short ways to reach the button, its sprite and the recorded calls.
// The accessors look the component up on each use, so they work only once a scene with those
// objects has been loaded.
struct ButtonTest : ::testing::Test {
    testsupport::SceneFixture fixture;
    // Registration comes before a test body can load a scene, since the scene text names the test
    // components.
    ButtonTest() { registerUiTestComponents(); }
    Calls& calls() { return fixture.component<CallRecorder>("Interface").calls; }
    engine::Button& button() { return fixture.component<engine::Button>("GoBack"); }
    std::string& sprite() { return fixture.component<engine::Image>("GoBack").sprite; }
};

TEST_F(ButtonTest, AClickCallsTheBoundOperationsInOrderWithTheirArgumentThenCodeSubscribers) {
    ASSERT_TRUE(fixture.loadScene(buttonScene()));
    // Adds to the same list that the bound calls write to, so one comparison shows the order: the
    // scene's calls first, then the subscriber.
    button().onClick.subscribe([this] { calls().push_back("code"); });
    fixture.pointerDown({150.0f, 150.0f});
    EXPECT_TRUE(calls().empty()) << "a press alone is no click";
    // The release is at another point than the press but still inside the button, which is enough
    // for a click.
    fixture.pointerUp({160.0f, 140.0f});
    EXPECT_EQ(calls(), (Calls{"LoadScene VillageScene", "RetryScene", "code"}));
}

// One way of pressing and whether it counts as a click. An empty pointer list is a special case
// that the loop below plays by hand.
struct PressCase {
    const char* name;
    // Runs once the scene is loaded and before the first pointer event.
    std::function<void(testsupport::SceneFixture&)> prepare;
    std::vector<std::pair<engine::PointerAction, Vector2>> pointer;
    bool clicks;
};

TEST_F(ButtonTest, OnlyAReleaseOverAnInteractableEnabledButtonClicks) {
    using A = engine::PointerAction;
    const auto nothing = [](testsupport::SceneFixture&) {};
    // The point (600, 600) lies outside the button and the others inside. A click needs both the
    // press and the release on the button; leaving in between does no harm if the pointer comes
    // back before the release.
    const std::vector<PressCase> cases = {
        {"drag off, release outside", nothing,
         {{A::Down, {150, 150}}, {A::Move, {600, 600}}, {A::Up, {600, 600}}}, false},
        {"release outside with no move first", nothing, {{A::Down, {150, 150}}, {A::Up, {600, 600}}}, false},
        {"drag off and back, release inside", nothing,
         {{A::Down, {150, 150}}, {A::Move, {600, 600}}, {A::Move, {250, 150}}, {A::Up, {250, 150}}}, true},
        {"press elsewhere, release on the button", nothing, {{A::Down, {600, 600}}, {A::Up, {150, 150}}}, false},
        {"not interactable",
         [](testsupport::SceneFixture& f) { f.component<engine::Button>("GoBack").setInteractable(false); },
         {{A::Down, {150, 150}}, {A::Up, {150, 150}}}, false},
        {"made not interactable while pressed", nothing, {}, false},
        {"button component disabled",
         [](testsupport::SceneFixture& f) { f.component<engine::Button>("GoBack").setEnabled(false); },
         {{A::Down, {150, 150}}, {A::Up, {150, 150}}}, false},
        {"object inactive", [](testsupport::SceneFixture& f) { f.object("GoBack").setActive(false); },
         {{A::Down, {150, 150}}, {A::Up, {150, 150}}}, false},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case loads its own scene, so a disabled or locked button does not carry over to the
        // next.
        testsupport::SceneFixture f;
        ASSERT_TRUE(f.loadScene(buttonScene()));
        c.prepare(f);
        for (const auto& [action, at] : c.pointer) {
            f.world.queuePointerEvent({action, at, engine::kLeftMouseButton});
            // A frame after each event makes press, move and release arrive one by one instead of
            // all in the same frame.
            f.frames(1);
        }
        // The lock has to fall between press and release, which a plain list of pointer events
        // cannot express.
        if (c.pointer.empty()) {  // the interface locks a button under the player's finger
            f.pointerDown({150, 150});
            f.component<engine::Button>("GoBack").setInteractable(false);
            f.pointerUp({150, 150});
        }
        // Only asks whether anything was called at all; the exact calls and their order are
        // checked by the click test above.
        EXPECT_EQ(!f.component<CallRecorder>("Interface").calls.empty(), c.clicks);
    }
}

TEST_F(ButtonTest, ThePressedLookShowsOnlyWhileThePointerIsDownOverTheButton) {
    ASSERT_TRUE(fixture.loadScene(buttonScene()));
    fixture.pointerDown({150.0f, 150.0f});
    EXPECT_TRUE(button().isPressed());
    EXPECT_EQ(sprite(), "back_pressed");
    // Leaving the button takes the pressed look away although the pointer is still down, and
    // coming back in the same press restores it.
    fixture.pointerMove({600.0f, 600.0f});
    EXPECT_FALSE(button().isPressed());
    EXPECT_EQ(sprite(), "back_rest") << "without a normalSprite the authored sprite comes back";
    fixture.pointerMove({200.0f, 150.0f});
    EXPECT_EQ(sprite(), "back_pressed");
    fixture.pointerUp({200.0f, 150.0f});
    EXPECT_EQ(sprite(), "back_rest");
}

TEST_F(ButtonTest, ANormalSpriteIsShownAtStartAndAfterAPressAndCodeCanSwapIt) {
    ASSERT_TRUE(fixture.loadScene(buttonScene(R"(, "normalSprite": "ad_unavailable")")));
    // One frame has to run before the normal sprite replaces the one that the Image was given in
    // the scene.
    fixture.frames(1);
    EXPECT_EQ(sprite(), "ad_unavailable");
    fixture.pointerDown({150.0f, 150.0f});
    // A swap during the press must not show at once. It is remembered and becomes the look to go
    // back to on release.
    button().setNormalSprite("ad_avaiable");
    EXPECT_EQ(sprite(), "back_pressed") << "the pressed look stays until the release";
    fixture.pointerUp({150.0f, 150.0f});
    EXPECT_EQ(sprite(), "ad_avaiable");
}

TEST_F(ButtonTest, TwoTouchesPressTwoButtonsAtOnceEachKeepingItsOwnPointer) {
    ASSERT_TRUE(fixture.loadScene(R"({"scene": "TwoButtons", "objects": [
        {"name": "Interface", "components": {"CallRecorder": {}}},
        {"name": "Left", "components": {)" + pixelRect(0, 0, 100, 100) + R"(, "PointerLog": {},
            "Button": {"onClick": [{"target": "@Interface", "component": "CallRecorder", "operation": "Say",
                                     "argument": "left"}]}}},
        {"name": "Right", "components": {)" + pixelRect(200, 0, 300, 100) + R"(, "PointerLog": {},
            "Button": {"onClick": [{"target": "@Interface", "component": "CallRecorder", "operation": "Say",
                                     "argument": "right"}]}}}]})"));
    // The last argument is the pointer's id. Both touches stay down together, so each button has
    // to remember which pointer pressed it.
    fixture.pointerDown({50.0f, 50.0f}, 0);
    fixture.pointerDown({250.0f, 50.0f}, 1);
    EXPECT_TRUE(fixture.component<engine::Button>("Left").isPressed());
    EXPECT_TRUE(fixture.component<engine::Button>("Right").isPressed());
    fixture.pointerUp({250.0f, 50.0f}, 1);
    EXPECT_TRUE(fixture.component<engine::Button>("Left").isPressed()) << "lifting touch 1 leaves touch 0 down";
    fixture.pointerUp({50.0f, 50.0f}, 0);
    // The calls follow the order of lifting, not of pressing: touch 1 goes up first, so "right"
    // comes first.
    EXPECT_EQ(calls(), (Calls{"Say right", "Say left"}));
    // Each log holds events of its own touch only, with the exit after the lift. A 1 in this list
    // would mean that the other touch had reached this button.
    EXPECT_EQ(fixture.component<PointerLog>("Left").heard, (Calls{"down 0 (50,50)", "up 0 (50,50)", "exit 0 (50,50)"}));
    EXPECT_EQ(fixture.component<PointerLog>("Right").heard,
              (Calls{"down 1 (250,50)", "up 1 (250,50)", "exit 1 (250,50)"}));
}

// The button belongs to the pointer that pressed it first. Touch 1 comes down and lifts inside the
// same button without effect, and the click waits for touch 0.
TEST_F(ButtonTest, ASecondTouchOnAHeldButtonNeitherClicksNorCancelsTheFirst) {
    ASSERT_TRUE(fixture.loadScene(buttonScene()));
    fixture.pointerDown({150.0f, 150.0f}, 0);
    fixture.pointerDown({250.0f, 150.0f}, 1);
    fixture.pointerUp({250.0f, 150.0f}, 1);
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(button().isPressed());
    fixture.pointerUp({150.0f, 150.0f}, 0);
    EXPECT_EQ(calls(), (Calls{"LoadScene VillageScene", "RetryScene"}));
}

/// A title-like button at 100..300 x 100..200: a click retries, a press held 0.6 s over it asks for a hint.
std::string longPressScene(const std::string& seconds = "0.6") {
    // The seconds are put in as a bare JSON number, so the text must be a valid one; "0" gives a
    // button without a long press.
    return R"({"scene": "LongPressScene", "objects": [
        {"name": "Interface", "components": {"CallRecorder": {}}},
        {"name": "Title", "components": {)" + pixelRect(100, 100, 300, 200) + R"(,
            "Image": {"sprite": "title_rest"},
            "Button": {"pressedSprite": "title_pressed", "longPressSeconds": )" + seconds + R"(,
                "onClick": [{"target": "@Interface", "component": "CallRecorder", "operation": "RetryScene"}],
                "onLongPress": [{"target": "@Interface", "component": "CallRecorder", "operation": "Say",
                                 "argument": "hint"}]}}}]})";
}

// One press with its path over time, and what the recorder should have heard before and after the
// release.
struct LongPressCase {
    const char* name;
    /// Seconds of game time after the press, each with the pointer's position then (a move when it changed).
    std::vector<std::pair<double, Vector2>> held;
    // What has been heard by the end of the hold, with the pointer still down.
    Calls whileHeld;
    // The whole list after the release, including what came during the hold. When it equals the
    // list above, the release added no click.
    Calls afterRelease;
    std::string seconds = "0.6";
};

TEST_F(ButtonTest, APressHeldOverTheButtonIsOneLongPressAndNoClick) {
    const Vector2 inside{150, 150};
    const Vector2 alsoInside{280, 190};
    const Vector2 outside{600, 600};
    const Calls hint{"Say hint"};
    const Calls retry{"RetryScene"};
    // With the limit at 0.6 s, holding for 0.5 s still clicks, while 0.7 s gives the hint and
    // takes the click away. Leaving the button ends the wait for that press for good: in the case
    // that moves off at 0.2 s and back at 0.3 s, holding on until 1.0 s brings no hint, but the
    // release is over the button and clicks.
    const std::vector<LongPressCase> cases = {
        {"a tap", {{0.1, inside}}, {}, retry},
        {"held a little less than the long press", {{0.5, inside}}, {}, retry},
        {"held past it: the long press comes while the pointer is down", {{0.7, inside}}, hint, hint},
        {"held for seconds: still one long press", {{3.0, inside}}, hint, hint},
        {"moved about on the button while held", {{0.2, alsoInside}, {0.7, inside}}, hint, hint},
        {"moved off before it, released outside", {{0.2, outside}, {0.7, outside}}, {}, {}},
        {"moved off and back, held on: the long press is given up, the release clicks",
         {{0.2, outside}, {0.3, inside}, {1.0, inside}}, {}, retry},
        {"moved off after the long press, released outside", {{0.7, inside}, {0.8, outside}}, hint, hint},
        {"a button without a long press clicks however long it is held", {{2.0, inside}}, {}, retry, "0"},
    };
    for (const LongPressCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::SceneFixture f;
        ASSERT_TRUE(f.loadScene(longPressScene(c.seconds)));
        // A reference and not a copy, so it shows calls that are added while the press goes on.
        Calls& heard = f.component<CallRecorder>("Interface").calls;
        f.pointerDown(inside);
        // Times in a case count from this moment and not from the previous step: 0.2 followed by
        // 0.7 means another 0.5 s, not 0.7 s.
        const double pressedAt = f.world.clock().time();
        Vector2 at = inside;
        // The pointer moves first, then frames run until the step's time is reached. The small
        // tolerance in the loop keeps a rounding error from adding one frame too many.
        for (const auto& [until, position] : c.held) {
            if (position != at) f.pointerMove(position);
            at = position;
            while (f.world.clock().time() - pressedAt < until - 1e-6) f.frames(1);
        }
        EXPECT_EQ(heard, c.whileHeld);
        f.pointerUp(at);
        // The extra frames give a late call or a late sprite change the chance to show before the
        // checks.
        f.frames(2);
        EXPECT_EQ(heard, c.afterRelease);
        EXPECT_EQ(f.component<engine::Image>("Title").sprite, "title_rest");
    }
}

TEST_F(ButtonTest, EachPressMayBeItsOwnLongPressAndALockedButtonHasNone) {
    ASSERT_TRUE(fixture.loadScene(longPressScene()));
    engine::Button& title = fixture.component<engine::Button>("Title");
    // Both presses last 0.7 s, past the 0.6 s limit, and each gives its own hint, so the count
    // starts again with each press.
    for (int press = 0; press < 2; ++press) {
        fixture.pointerDown({150, 150});
        fixture.seconds(0.7);
        fixture.pointerUp({150, 150});
    }
    // A short press after two long ones clicks as usual: a long press takes away only the click of
    // its own release.
    fixture.pointerDown({150, 150});
    fixture.frames(1);
    fixture.pointerUp({150, 150});
    EXPECT_EQ(calls(), (Calls{"Say hint", "Say hint", "RetryScene"}));
    // Locked under the finger half-way: the press is over, and so is its long press.
    calls().clear();
    // The press is held for 0.3 s, then for 0.5 s locked and 0.5 s unlocked, 1.3 s in all.
    // Unlocking does not bring the press back, so neither the time held nor the release over the
    // button calls anything.
    fixture.pointerDown({150, 150});
    fixture.seconds(0.3);
    title.setInteractable(false);
    fixture.seconds(0.5);
    title.setInteractable(true);
    fixture.seconds(0.5);
    fixture.pointerUp({150, 150});
    EXPECT_TRUE(calls().empty());
}

}  // namespace
}  // namespace enginetest
