// MonkeyInput.hpp: seeded random pointer input, a frame at a time, for soak runs that play scenes blindly.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/input/PointerEvent.hpp"

namespace engine {

/// Taps, swipes and holds with mouse buttons and up to ten fingers at once, with the mistakes a platform lets
/// through: points off the screen, presses never released, releases and moves of pointers that are not down.
/// The same seed and screen size give the same events on every build and compiler (no standard distributions,
/// whose results differ between libraries).
class MonkeyInput {
public:
    MonkeyInput(std::uint64_t seed, Vector2 screen);

    /// The events of the next frame, in the order they happen.
    std::vector<PointerEvent> nextFrame();

    /// A seed of its own for each scene, so that one scene's run replays alone from the run's seed.
    static std::uint64_t seedFor(std::uint64_t runSeed, std::string_view scene);

private:
    static constexpr int kFirstPointer = kMiddleMouseButton;  // -3 .. 9: three buttons, ten fingers
    static constexpr int kPointerCount = 13;

    /// What one pointer is doing: frames to go until it moves on, and how it moves meanwhile.
    struct Finger {
        bool down = false;
        int framesLeft = 0;  ///< 0: idle, or left pressed for good (an unmatched press)
        Vector2 position;
        Vector2 velocity;
    };

    std::uint64_t next();
    int below(int bound);  ///< 0 .. bound - 1
    float between(float low, float high);
    bool chance(int percent);
    Vector2 anyPoint();
    Finger& finger(int pointerId) { return fingers_[static_cast<std::size_t>(pointerId - kFirstPointer)]; }
    int idleFinger(bool touch);
    void startGesture(std::vector<PointerEvent>& out);
    void press(int pointerId, Vector2 at, int frames, Vector2 velocity, std::vector<PointerEvent>& out);

    std::uint64_t state_;
    Vector2 screen_;
    std::array<Finger, kPointerCount> fingers_{};
};

}  // namespace engine
