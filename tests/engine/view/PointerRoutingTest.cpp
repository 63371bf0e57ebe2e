// PointerRoutingTest.cpp: which element hears a pointer, and the camera's mapping between world and screen.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.hpp"
#include "engine/scene/World.hpp"
#include "engine/view/Camera.hpp"
#include "engine/view/PointerRouter.hpp"
#include "engine/view/UIElement.hpp"

namespace enginetest {
namespace {

using engine::GameObject;
using engine::PointerAction;
using engine::PointerEvent;
using engine::PointerEventData;
using engine::Vector2;

using Heard = std::vector<std::string>;

// Writes each handled event as "name what id" into one list shared by every listener, so a single
// comparison checks who heard an event and in what order across objects. A down on Button with id
// -1 becomes "Button down -1".
class Listener : public engine::Component {
public:
    // Has to be set before the first event arrives, because note() dereferences it unchecked;
    // panel() and piece() set it as they add the component.
    Heard* heard = nullptr;
    void onPointerDown(const PointerEventData& e) override { note("down", e); }
    void onPointerUp(const PointerEventData& e) override { note("up", e); }
    void onPointerMove(const PointerEventData& e) override { note("move", e); }
    void onPointerExit(const PointerEventData& e) override { note("exit", e); }

private:
    void note(const char* what, const PointerEventData& e) {
        heard->push_back(gameObject().name() + " " + what + " " + std::to_string(e.pointerId));
    }
};

struct PointerRoutingTest : ::testing::Test {
    engine::World world;
    Heard heard;

    PointerRoutingTest() {
        // With the orthographic size of 5 below, 500 pixels of height show 10 world units, so one
        // unit is 50 pixels. World (2, 1) lands at 500 + 2 * 50 = 600 across and 250 + 1 * 50 =
        // 300 up.
        world.setScreenSize({1000.0f, 500.0f});
        GameObject& camera = world.createObject("Main Camera");
        camera.setTag("MainCamera");
        camera.addComponent<engine::Camera>().orthographicSize = 5.0f;  // 20 x 10 world units, centred on 0
    }

    // Anchors are fractions of the parent's rectangle, or of the screen when there is no parent:
    // 0.8 to 1.0 across a screen 1000 wide spans 800..1000. Creation order matters to callers,
    // since a later sibling lies on top.
    GameObject& panel(const std::string& name, Vector2 anchorMin, Vector2 anchorMax, GameObject* parent = nullptr) {
        GameObject& o = world.createObject(name, parent);
        engine::UIElement& e = o.addComponent<engine::UIElement>();
        e.anchorMin = anchorMin;
        e.anchorMax = anchorMax;
        o.addComponent<Listener>().heard = &heard;
        return o;
    }
    GameObject& piece(const std::string& name, Vector2 at) {
        GameObject& o = world.createObject(name);
        o.setPosition(at);
        // Moves the box's centre half a unit right and up, so `at` is the lower left corner of the
        // piece and not its middle.
        o.addComponent<engine::BoxCollider>().setOffset({0.5f, 0.5f});
        o.addComponent<Listener>().heard = &heard;
        return o;
    }
    // Queues the event and runs one frame to deliver it. Each call has a frame of its own, so a
    // down and the following up never share one, and `heard` is complete when the call returns.
    void send(PointerAction action, Vector2 at, int id = -1) {
        world.queuePointerEvent(PointerEvent{action, at, id});
        world.frame(1.0f / 30.0f);
    }
};

TEST_F(PointerRoutingTest, TheCameraMapsTheWorldOntoTheScreen) {
    const engine::Camera* camera = engine::Camera::main(world);
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
    EXPECT_EQ(camera->worldToScreen({0.0f, 0.0f, 0.0f}), Vector2(500.0f, 250.0f));
    // World and screen both have y pointing up: the lower left corner of the view is screen (0,
    // 0).
    EXPECT_EQ(camera->worldToScreen({-10.0f, -5.0f, 0.0f}), Vector2(0.0f, 0.0f));
    EXPECT_EQ(camera->screenToWorld({1000.0f, 500.0f}), engine::Vector3(10.0f, 5.0f, 0.0f));
}

TEST_F(PointerRoutingTest, TheTopmostInterfaceElementGetsTheDownAndTheUpGoesWhereTheDownWent) {
    panel("Gamepad", {0.0f, 0.0f}, {1.0f, 1.0f});
    panel("Button", {0.8f, 0.8f}, {1.0f, 1.0f});  // later in the hierarchy: on top
    // Inside both panels, as Button covers 800..1000 by 400..500; only the upper one may hear it.
    send(PointerAction::Down, {950.0f, 450.0f});
    // Leaves Button for a spot that only Gamepad covers. Button's exit comes before Gamepad's
    // move, and the press still belongs to Button, which is why the up below goes there.
    send(PointerAction::Move, {100.0f, 100.0f});
    send(PointerAction::Up, {100.0f, 100.0f});
    EXPECT_EQ(heard, (Heard{"Button down -1", "Button exit -1", "Gamepad move -1", "Button up -1"}));
}

TEST_F(PointerRoutingTest, InterfaceComesBeforeWorldObjectsWhichAreHitThroughTheirColliders) {
    piece("Character", {2.0f, 1.0f});  // covers screen x 600..650, y 300..350
    send(PointerAction::Down, {625.0f, 325.0f}, 0);
    // With pointer id 0 the up is followed by an exit although the position has not changed. The
    // tests that use id -1 show no such exit: that pointer stays over the element after its
    // release.
    send(PointerAction::Up, {625.0f, 325.0f}, 0);
    EXPECT_EQ(heard, (Heard{"Character down 0", "Character up 0", "Character exit 0"}));

    heard.clear();
    // Covers the same point as the piece, so the repeated press must now stop at the panel and
    // leave Character silent.
    panel("Gamepad", {0.0f, 0.0f}, {1.0f, 1.0f});
    send(PointerAction::Down, {625.0f, 325.0f}, 0);
    EXPECT_EQ(heard, (Heard{"Gamepad down 0"}));
}

TEST_F(PointerRoutingTest, ScaleZeroLeavesNothingToTouchAndInactiveElementsAreSkipped) {
    GameObject& back = panel("Back", {0.0f, 0.0f}, {1.0f, 1.0f});
    GameObject& front = panel("Front", {0.0f, 0.0f}, {1.0f, 1.0f});
    // Front is on top and its anchors span the screen, but zero scale in x and y leaves it no
    // area, so the press falls through to Back.
    front.setLocalScale({0.0f, 0.0f, 1.0f});
    send(PointerAction::Down, {500.0f, 250.0f});
    send(PointerAction::Up, {500.0f, 250.0f});
    // Now neither panel can be hit: the last down adds nothing to the list, and Back gets no exit
    // on being switched off either.
    back.setActive(false);
    send(PointerAction::Down, {500.0f, 250.0f});
    EXPECT_EQ(heard, (Heard{"Back down -1", "Back up -1"}));
}

/// The hit test keeps the world's elements and colliders between presses: every change of the world's shape in
/// between is seen by the next press.
TEST_F(PointerRoutingTest, ThePressAfterTheWorldChangedShapeHitsWhatIsThereNow) {
    GameObject& back = panel("Back", {0.0f, 0.0f}, {1.0f, 1.0f});
    GameObject& front = panel("Front", {0.0f, 0.0f}, {1.0f, 1.0f});
    GameObject& holder = world.createObject("Holder");
    // One full press at the screen's centre, which both panels cover, so only changes to the world
    // decide who hears it.
    const auto press = [&] {
        send(PointerAction::Down, {500.0f, 250.0f});
        send(PointerAction::Up, {500.0f, 250.0f});
    };
    press();
    // Because the listener outlives the element, Front can still be told that the pointer left it:
    // "Front exit" comes just before the second press reaches Back.
    world.destroy(*front.getComponent<engine::UIElement>());  // its listener stays, but nothing to hit
    press();
    back.setParent(&holder);  // Holder comes after Front: Back is on top again, under it
    press();
    // The pointer was last over Back, yet the destroyed object hears no exit, and the fourth press
    // finds nothing to hit. The expected list therefore ends with the third press.
    world.destroy(back);
    press();
    EXPECT_EQ(heard, (Heard{"Front down -1", "Front up -1", "Front exit -1", "Back down -1", "Back up -1",
                            "Back down -1", "Back up -1"}));
}

TEST_F(PointerRoutingTest, NestedElementsAnchorInsideTheirParent) {
    GameObject& bar = panel("Bar", {0.0f, 0.0f}, {1.0f, 0.2f});  // 0..1000 x 0..100
    // Half of Bar's width of 1000 gives x 500..1000, and its full height gives y 0..100; measured
    // against the screen, the top would have been 500.
    GameObject& knob = panel("Knob", {0.5f, 0.0f}, {1.0f, 1.0f}, &bar);
    const engine::ScreenRect rect = knob.getComponent<engine::UIElement>()->screenRect();
    EXPECT_EQ(rect.min, Vector2(500.0f, 0.0f));
    EXPECT_EQ(rect.max, Vector2(1000.0f, 100.0f));
}

TEST_F(PointerRoutingTest, ForwardingHandsAnEventToAnotherObjectsHandlers) {
    GameObject& pad = panel("Gamepad", {0.0f, 0.0f}, {0.0f, 0.0f});
    PointerEventData data;
    data.kind = engine::PointerEventKind::Move;
    data.pointerId = 3;
    // Calls the handlers at once, without a queued event, a frame or a hit test; `kind` alone
    // selects which handler runs.
    engine::PointerRouter::send(pad, data);
    EXPECT_EQ(heard, (Heard{"Gamepad move 3"}));
}

}  // namespace
}  // namespace enginetest

#include "engine/view/SpriteRenderer.hpp"

namespace enginetest {
namespace {

// Visibility depends on the whole chain of parents as well as on the object itself, so the parent
// is changed here while Hero keeps its own scale and active state.
TEST(SpriteRendererTest, ScaleZeroInactivityOrNoSpriteHidesIt) {
    engine::World world;
    engine::GameObject& parent = world.createObject("Platform");
    engine::GameObject& o = world.createObject("Hero", &parent);
    engine::SpriteRenderer& sprite = o.addComponent<engine::SpriteRenderer>();
    EXPECT_FALSE(sprite.visible());
    sprite.sprite = "forest_player_0";
    EXPECT_TRUE(sprite.visible());
    // One flat axis is enough to hide the sprite; x stays at 1.
    parent.setLocalScale({1.0f, 0.0f, 1.0f});
    EXPECT_FALSE(sprite.visible());
    // Scale is restored first, so that inactivity is the only thing left that can hide the sprite.
    parent.setLocalScale({1.0f, 1.0f, 1.0f});
    parent.setActive(false);
    EXPECT_FALSE(sprite.visible());
}

}  // namespace
}  // namespace enginetest
