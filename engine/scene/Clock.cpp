// Clock.cpp: frame and fixed-step bookkeeping.
#include "engine/scene/Clock.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

std::int64_t Clock::realtimeMilliseconds() const {
    if (realtimeSource_) return realtimeSource_();
    return timeNanoseconds_ / 1'000'000;
}

// Feeds the same rounded nanoseconds to game time and to the accumulator that takeFixedStep()
// spends, and resets the step count, so it must run before the frame's steps are taken.
void Clock::beginFrame(float frameSeconds) {
    if (!(frameSeconds >= 0.0f)) frameSeconds = 0.0f;  // also catches NaN
    frameDeltaTime_ = std::min(frameSeconds, maximumDeltaTime);
    const auto frameNanoseconds = static_cast<std::int64_t>(std::llround(static_cast<double>(frameDeltaTime_) * 1e9));
    timeNanoseconds_ += frameNanoseconds;
    accumulatorNanoseconds_ += frameNanoseconds;
    stepsThisFrame_ = 0;
    ++frameCount_;
}

// Meant to be called until it returns false. A 50 ms frame yields two steps and leaves 10 ms in
// the accumulator for the next frame.
bool Clock::takeFixedStep() {
    if (accumulatorNanoseconds_ < fixedStepNanoseconds) return false;
    if (stepsThisFrame_ == maximumStepsPerFrame) {
        // Only the physics backlog goes; timeNanoseconds_ keeps the full frame.
        accumulatorNanoseconds_ = 0;  // too far behind: drop the backlog rather than spiral
        return false;
    }
    accumulatorNanoseconds_ -= fixedStepNanoseconds;
    ++stepsThisFrame_;
    return true;
}

}  // namespace engine
