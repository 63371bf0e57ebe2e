// FrameOrderTest.cpp: the phases of one drawn frame come in their fixed order.
#include <gtest/gtest.h>

#include "engine/scene/World.hpp"
#include "engine/view/PointerEventData.hpp"
#include "engine/view/UIElement.hpp"

namespace enginetest {
namespace {

using Phases = std::vector<std::string>;

// Records the phases of a single frame as strings and compares them with the one allowed order.
// PhaseLogger writes a line from its physics, pointer, frame and destruction handlers and from a
// routine, while the world's draw hook writes the last one. The routine is started in the physics
// step and later destroys its own object, so one frame passes through all six phases.
class PhaseLogger : public engine::Component {
public:
    Phases* phases = nullptr;
    bool started = false;

    void fixedUpdate() override {
        phases->push_back("physics step");
        // A frame can hold several steps; the flag keeps it to one routine.
        if (!started) {
            started = true;
            startRoutine(loop());
        }
    }
    void onPointerDown(const engine::PointerEventData&) override { phases->push_back("pointer"); }
    void update() override { phases->push_back("frame handler"); }
    void onDestroy() override { phases->push_back("destroyed"); }
    engine::Routine loop() {
        for (;;) {
            // Waiting before the first line moves "routine" out of the physics step, where the
            // routine was started.
            co_await engine::nextFrame();
            phases->push_back("routine");
            world().destroy(gameObject());
        }
    }
};

TEST(FrameOrderTest, StepsThenPointersThenHandlersThenRoutinesThenDestructionThenDrawing) {
    engine::World world;
    Phases phases;
    engine::GameObject& o = world.createObject("Pad");
    o.addComponent<engine::UIElement>();
    o.addComponent<PhaseLogger>().phases = &phases;
    world.drawHook = [&](engine::World&) { phases.push_back("draw"); };
    world.queuePointerEvent({engine::PointerAction::Down, {10.0f, 10.0f}, -1});
    // A frame of 0.02 s holds exactly one physics step, so "physics step" appears once.
    world.frame(0.02f);
    EXPECT_EQ(phases,
              (Phases{"physics step", "pointer", "frame handler", "routine", "destroyed", "draw"}));
}

}  // namespace
}  // namespace enginetest
