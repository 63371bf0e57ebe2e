// Clock.hpp: game time, frame time, the fixed physics step, frame pacing and the real-time clock.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

/// Time as the game sees it. The world advances it; nothing reads the system clock behind its back.
/// Game time is kept in whole nanoseconds so that fixed steps divide frames exactly and runs repeat bit for bit.
class Clock {
public:
    static constexpr float fixedDeltaTime = 0.02f;
    static constexpr float maximumDeltaTime = 1.0f / 3.0f;
    static constexpr int maximumStepsPerFrame = 17;  // a clamped frame of 1/3 s holds 16.7 steps

    /// Frame time: the fixed step inside a physics step (and in routine stages run from one), else the last
    /// frame's duration, clamped to at most 1/3 s.
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime : frameDeltaTime_; }
    /// Seconds of game time since the world started (the time of the current frame).
    double time() const { return static_cast<double>(timeNanoseconds_) * 1e-9; }
    std::int64_t timeNanoseconds() const { return timeNanoseconds_; }
    std::uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }
    int vSyncCount() const { return vSyncCount_; }
    void setVSyncCount(int count) { vSyncCount_ = count; }

    /// Monotonic real milliseconds. Headless runs leave the source empty: it then follows game time.
    std::int64_t realtimeMilliseconds() const;
    void setRealtimeSource(std::function<std::int64_t()> source) { realtimeSource_ = std::move(source); }

    // Driven by the world.
    void beginFrame(float frameSeconds);
    bool takeFixedStep();
    void setInFixedStep(bool inStep) { inFixedStep_ = inStep; }

private:
    static constexpr std::int64_t fixedStepNanoseconds = 20'000'000;

    float frameDeltaTime_ = 0.0f;
    std::int64_t timeNanoseconds_ = 0;
    std::int64_t accumulatorNanoseconds_ = 0;
    int stepsThisFrame_ = 0;
    std::uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
    int targetFrameRate_ = -1;
    int vSyncCount_ = 1;
    std::function<std::int64_t()> realtimeSource_;
};

}  // namespace engine
