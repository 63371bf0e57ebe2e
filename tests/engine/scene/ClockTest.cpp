// ClockTest.cpp: frame time, game time and the real-time clock as handlers and routines see them.
#include <gtest/gtest.h>

#include "engine/scene/World.hpp"

namespace enginetest {
namespace {

// Checks which time the clock reports at different points of a frame. TimeReader notes deltaTime()
// from the physics step, the frame handler and a routine in separate lists, and the tests drive a
// World by hand and compare what was noted. The routine is started inside a physics step, so its
// two readings fall on both sides of the change from step time to frame time.
class TimeReader : public engine::Component {
public:
    std::vector<float> stepTimes;
    std::vector<float> frameTimes;
    std::vector<float> routineTimes;
    bool startRoutineInStep = false;

    void fixedUpdate() override {
        stepTimes.push_back(world().clock().deltaTime());
        if (startRoutineInStep) {
            startRoutineInStep = false;
            startRoutine(readTwice());
        }
    }
    void update() override { frameTimes.push_back(world().clock().deltaTime()); }
    engine::Routine readTwice() {
        routineTimes.push_back(world().clock().deltaTime());  // first stage: inside the physics step
        co_await engine::nextFrame();
        routineTimes.push_back(world().clock().deltaTime());
    }
};

TEST(ClockTest, HandlersSeeTheFixedStepInPhysicsAndTheClampedFrameElsewhere) {
    engine::World world;
    TimeReader& reader = world.createObject("Reader").addComponent<TimeReader>();
    reader.startRoutineInStep = true;
    // Both routine readings come from this frame: 0.02 inside the step, then 0.05 when the routine
    // resumes after the steps.
    world.frame(0.05f);
    world.frame(2.0f);
    ASSERT_FALSE(reader.stepTimes.empty());
    for (float t : reader.stepTimes) EXPECT_EQ(t, 0.02f);
    EXPECT_EQ(reader.frameTimes, (std::vector<float>{0.05f, 1.0f / 3.0f}));
    EXPECT_EQ(reader.routineTimes, (std::vector<float>{0.02f, 0.05f}));
}

TEST(ClockTest, HeadlessRealTimeFollowsGameTime) {
    engine::World world;
    // 45 frames make 1.5 s, so runFor advances 1/30 s a frame. Until a source is set, real time
    // gives the same 1500 ms.
    world.runFor(1.5);
    EXPECT_EQ(world.clock().frameCount(), 45u);
    EXPECT_EQ(world.clock().realtimeMilliseconds(), 1500);
    EXPECT_NEAR(world.clock().time(), 1.5, 1e-6);
    world.clock().setRealtimeSource([] { return std::int64_t{42}; });
    EXPECT_EQ(world.clock().realtimeMilliseconds(), 42);
}

}  // namespace
}  // namespace enginetest
