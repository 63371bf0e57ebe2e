// PointerDeliveryTest.cpp: exits, forwarding to another object's handlers, and world objects tapped through the camera.
#include <gtest/gtest.h>

#include "engine/ui/Button.hpp"
#include "engine/view/PointerRouter.hpp"
#include "tests/engine/ui/UiTestSupport.hpp"
#include "tests/support/SceneFixture.hpp"

namespace enginetest {
namespace {

using Calls = std::vector<std::string>;

/// Hands every pointer event it hears to another object, as a pad's raiser does for the pad beneath it.
class ForwardingRaiser : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;
    // Makes the reference settable from scene files, where "@Gamepad" names the object to forward
    // to.
    static void describe(engine::Fields<ForwardingRaiser>& f) { f("target", &ForwardingRaiser::target); }
    void onPointerDown(const engine::PointerEventData& e) override { forward(e); }
    void onPointerUp(const engine::PointerEventData& e) override { forward(e); }
    void onPointerMove(const engine::PointerEventData& e) override { forward(e); }
    void onPointerExit(const engine::PointerEventData& e) override { forward(e); }

private:
    void forward(const engine::PointerEventData& e) {
        // Without a target the event is dropped. The event is passed on unchanged, so the receiver
        // sees the same pointer id and position.
        if (engine::GameObject* object = target.get()) engine::PointerRouter::send(*object, e);
    }
};

struct PointerDeliveryTest : ::testing::Test {
    testsupport::SceneFixture fixture;
    // The names must be registered before a test loads a scene that uses them. This runs anew for
    // each test, so the same names are added to the global registry repeatedly.
    PointerDeliveryTest() {
        registerUiTestComponents();
        engine::Registry::global().add<ForwardingRaiser>("ForwardingRaiser");
    }
    // Returns the component's own list, not a copy, so later events show up in it.
    Calls& heard(const char* path) { return fixture.component<PointerLog>(path).heard; }
};

TEST_F(PointerDeliveryTest, LeavingAnElementSendsItAnExitWithThePointerAndPlace) {
    ASSERT_TRUE(fixture.loadScene(R"({"scene": "Exit", "objects": [
        {"name": "Stick", "components": {)" + pixelRect(0, 0, 100, 100) + R"(, "PointerLog": {}}}]})"));
    fixture.pointerMove({50.0f, 50.0f});
    // The move lands outside the 100 by 100 square, so the element hears an exit at the new place
    // and no move. Without a pointer id the events carry -1.
    fixture.pointerMove({150.0f, 50.0f});
    fixture.pointerDown({20.0f, 30.0f}, 0);
    // The release is heard first and the exit after it, both at the place where the finger was
    // lifted.
    fixture.pointerUp({20.0f, 30.0f}, 0);
    EXPECT_EQ(heard("Stick"), (Calls{"move -1 (50,50)", "exit -1 (150,50)", "down 0 (20,30)", "up 0 (20,30)",
                                     "exit 0 (20,30)"}))
        << "a lifted finger leaves the element too";
}

TEST_F(PointerDeliveryTest, ForwardedEventsReachTheEnabledHandlersOfTheOtherObject) {
    ASSERT_TRUE(fixture.loadScene(R"({"scene": "Forwarding", "objects": [
        {"name": "Gamepad", "components": {"PointerLog": {}}},
        {"name": "Muted", "components": {"PointerLog": {"enabled": false}}},
        {"name": "Raiser", "components": {)" + pixelRect(0, 0, 400, 400) + R"(,
            "ForwardingRaiser": {"target": "@Gamepad"}}}]})"));
    // The second pair is a displacement: from (100,100) by (0,150) the finger ends at (100,250).
    // It is still down afterwards, so the release is sent separately.
    fixture.swipe({100.0f, 100.0f}, {0.0f, 150.0f}, 0);
    fixture.pointerUp({100.0f, 250.0f}, 0);
    // Gamepad has no UIElement or collider of its own, so what it hears here came through the
    // raiser.
    EXPECT_EQ(heard("Gamepad"),
              (Calls{"down 0 (100,100)", "move 0 (100,250)", "up 0 (100,250)", "exit 0 (100,250)"}));

    engine::PointerEventData tap;
    tap.position = {5.0f, 6.0f};
    tap.pointerId = 2;
    // Sent straight to the object, so the silence comes from the disabled component and not from a
    // missed hit.
    engine::PointerRouter::send(fixture.object("Muted"), tap);
    EXPECT_TRUE(heard("Muted").empty()) << "a disabled component hears nothing, forwarded or not";
}

TEST_F(PointerDeliveryTest, AWorldObjectWithAColliderIsTappedThroughTheCamera) {
    // 1920 x 1080 screen, 10 world units high: 108 pixels a unit, world (0, 0) at the screen's centre (960, 540).
    // The character's collider covers world 2..3 x 1..2, screen 1176..1284 x 648..756.
    ASSERT_TRUE(fixture.loadScene(R"({"scene": "VillageTaps", "objects": [
        {"name": "Main Camera", "tag": "MainCamera", "components": {"Camera": {"orthographicSize": 5}}},
        {"name": "Interface", "components": {"CallRecorder": {}}},
        {"name": "ForestCharacter", "position": [2, 1], "components": {
            "BoxCollider": {"offset": [0.5, 0.5]}, "PointerLog": {},
            "Button": {"onClick": [{"target": "@Interface", "component": "CallRecorder", "operation": "LoadScene",
                                    "argument": "LevelsForestScene"}]}}}]})"));
    // In world units x is (1170 - 960) / 108, about 1.94, short of the collider's left edge at 2.
    fixture.pointerDown({1170.0f, 700.0f}, 0);  // just left of the collider
    fixture.pointerUp({1170.0f, 700.0f}, 0);
    EXPECT_TRUE(heard("ForestCharacter").empty());

    // This is world (2.5, 1.48), inside the collider, so the log and the button on the same object
    // both react.
    fixture.pointerDown({1230.0f, 700.0f}, 0);
    fixture.pointerUp({1230.0f, 700.0f}, 0);
    EXPECT_EQ(heard("ForestCharacter"), (Calls{"down 0 (1230,700)", "up 0 (1230,700)", "exit 0 (1230,700)"}));
    EXPECT_EQ(fixture.component<CallRecorder>("Interface").calls, (Calls{"LoadScene LevelsForestScene"}));

    fixture.pointerDown({1230.0f, 700.0f}, 0);
    // Leaving the collider spoils the tap even though the finger is lifted back over it, so the
    // count below stays at the 1 from the earlier tap.
    fixture.pointerMove({100.0f, 100.0f}, 0);
    fixture.pointerUp({1230.0f, 700.0f}, 0);
    EXPECT_EQ(fixture.component<CallRecorder>("Interface").calls.size(), 1u) << "a finger that slid off taps nothing";
}

}  // namespace
}  // namespace enginetest
