// RoutineTest.cpp: timed routines: first stage in the starting call, waits, order, and death with the owner.
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/scene/World.hpp"
#include "tests/engine/scene/RecorderComponent.hpp"

namespace enginetest {
namespace {

using engine::Routine;
using engine::World;

// Runs coroutines on a component and checks in which frame their stages write to the journal.
// Mover supplies the coroutines; the fixture runs one frame to get it started and zeroes its
// counter, after which a test calls startRoutine and steps the world by hand. Clearing the journal
// after a start separates the first stage, which runs inside that call, from what later frames
// add.
constexpr float frameTime = 1.0f / 30.0f;

class Mover : public engine::Component {
public:
    // Must be set before a routine starts, as the routines use it without a null check.
    Journal* journal = nullptr;
    int frame = 0;

    // The label is taken by value because the coroutine outlives the calling expression; a
    // reference to the temporary string would dangle after the first wait.
    Routine waitFramesThenNote(int frames, std::string label) {
        journal->push_back(label + " first stage");
        for (int i = 0; i < frames; ++i) co_await engine::nextFrame();
        journal->push_back(label + " after " + std::to_string(frames) + " frames");
    }

    Routine waitSecondsThenNote(float seconds, std::string label) {
        co_await engine::waitSeconds(seconds);
        // The counter is read on resuming, after update has counted the current frame, so a wait
        // of 0 seconds begun at 0 gives 1.
        journal->push_back(label + " at frame " + std::to_string(frame));
    }

    Routine child(std::string label) {
        journal->push_back(label + " child begins");
        co_await engine::nextFrame();
        journal->push_back(label + " child ends");
    }

    Routine parent() {
        journal->push_back("parent begins");
        co_await child("nested");
        journal->push_back("parent resumes");
    }

    Routine forever(std::string label) {
        for (;;) {
            journal->push_back(label);
            co_await engine::nextFrame();
        }
    }

    bool flag = false;
    Routine untilFlag() {
        co_await engine::waitUntil([this] { return flag; });
        journal->push_back("flag seen");
    }

    bool startInFixedStep = false;
    void fixedUpdate() override {
        if (startInFixedStep) {
            // Cleared before starting, so a frame with several fixed steps still starts a single
            // routine.
            startInFixedStep = false;
            startRoutine(waitFramesThenNote(1, "from step"));
        }
    }
    void update() override { ++frame; }
};

struct RoutineTest : ::testing::Test {
    World world;
    Journal journal;
    Mover* mover = nullptr;

    RoutineTest() {
        mover = &world.createObject("Mover").addComponent<Mover>();
        mover->journal = &journal;
        world.frame(frameTime);  // start
        // The frame above has already counted an update, so the tests begin again from zero.
        mover->frame = 0;
    }
};

TEST_F(RoutineTest, TheFirstStageRunsInsideTheStartingCall) {
    mover->startRoutine(mover->waitFramesThenNote(2, "walk"));
    EXPECT_EQ(journal, (Journal{"walk first stage"}));
    world.frame(frameTime);
    EXPECT_EQ(journal.size(), 1u);
    world.frame(frameTime);
    EXPECT_EQ(journal.back(), "walk after 2 frames");
}

TEST_F(RoutineTest, SecondsWaitsResumeOnTheFirstFrameThatReachesTheTime) {
    struct Case {
        float seconds;
        int frame;
    };
    // At 30 frames per second: 0.15 s is 5 frames, 1 s is 30, 0.1 s is 3, 0 s the next frame.
    for (const Case c : {Case{0.15f, 5}, Case{1.0f, 30}, Case{0.1f, 3}, Case{0.0f, 1}}) {
        journal.clear();
        mover->frame = 0;
        mover->startRoutine(mover->waitSecondsThenNote(c.seconds, "wait"));
        // Ends at the first line written. The limit of 40 lies above the longest wait of 30
        // frames, so a wait that never resumes fails the check instead of looping forever.
        for (int i = 0; i < 40 && journal.empty(); ++i) world.frame(frameTime);
        EXPECT_EQ(journal, (Journal{"wait at frame " + std::to_string(c.frame)})) << c.seconds << " s";
    }
}

TEST_F(RoutineTest, ANextFrameWaitBegunInAPhysicsStepResumesInTheSameFrame) {
    mover->startInFixedStep = true;
    world.frame(frameTime);
    // One world frame is enough for both lines: the wait begun in the step ends later within that
    // frame.
    EXPECT_EQ(journal, (Journal{"from step first stage", "from step after 1 frames"}));
}

TEST_F(RoutineTest, RoutinesResumeFirstInFirstOut) {
    mover->startRoutine(mover->forever("a"));
    mover->startRoutine(mover->forever("b"));
    mover->startRoutine(mover->forever("c"));
    journal.clear();
    world.frame(frameTime);
    world.frame(frameTime);
    EXPECT_EQ(journal, (Journal{"a", "b", "c", "a", "b", "c"}));
}

TEST_F(RoutineTest, ANestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
    mover->startRoutine(mover->parent());
    EXPECT_EQ(journal, (Journal{"parent begins", "nested child begins"}));
    world.frame(frameTime);
    EXPECT_EQ(journal, (Journal{"parent begins", "nested child begins", "nested child ends", "parent resumes"}));
    EXPECT_EQ(world.routines().activeCount(), 0u);
}

TEST_F(RoutineTest, AConditionWaitIsCheckedEachPass) {
    mover->startRoutine(mover->untilFlag());
    world.frame(frameTime);
    world.frame(frameTime);
    EXPECT_TRUE(journal.empty());
    mover->flag = true;
    world.frame(frameTime);
    EXPECT_EQ(journal, (Journal{"flag seen"}));
}

TEST_F(RoutineTest, RoutinesDieWithDeactivationAndDestructionOfTheirObject) {
    mover->startRoutine(mover->forever("tick"));
    journal.clear();
    mover->gameObject().setActive(false);
    world.frame(frameTime);
    EXPECT_TRUE(journal.empty());
    mover->gameObject().setActive(true);
    world.frame(frameTime);
    EXPECT_TRUE(journal.empty()) << "a stopped routine stays stopped";

    mover->startRoutine(mover->forever("again"));
    // The one line expected comes from the first stage, inside startRoutine; the pending
    // destruction keeps the next frame from adding another.
    world.destroy(mover->gameObject());
    world.frame(frameTime);
    world.frame(frameTime);
    EXPECT_EQ(journal, (Journal{"again"}));
    EXPECT_EQ(world.routines().activeCount(), 0u);
}

TEST_F(RoutineTest, StopAllRoutinesStopsEveryRoutineOfTheComponentAtOnce) {
    mover->startRoutine(mover->forever("x"));
    mover->startRoutine(mover->waitSecondsThenNote(0.1f, "y"));
    mover->stopAllRoutines();
    // Cleared after stopping, because x wrote its first line when it was started. The five frames
    // below go past the 3 that y would have needed.
    journal.clear();
    for (int i = 0; i < 5; ++i) world.frame(frameTime);
    EXPECT_TRUE(journal.empty());
}

TEST_F(RoutineTest, ARoutineCannotStartOnAnInactiveObject) {
    engine::LogCapture log;
    mover->gameObject().setActive(false);
    // The coroutine object is made, but its body never begins, so not even the first stage writes
    // a line.
    EXPECT_FALSE(mover->startRoutine(mover->forever("never")));
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(log.contains("inactive object", engine::LogLevel::Error));
}

}  // namespace
}  // namespace enginetest
