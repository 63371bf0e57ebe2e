// MonkeyInput.cpp: the gestures of a player who presses anything, anywhere, with any number of fingers.
#include "engine/input/MonkeyInput.hpp"

namespace engine {
namespace {

constexpr int kGesturePercentPerFrame = 18;
constexpr int kLongestTapFrames = 4;
constexpr int kLongestSwipeFrames = 8;
constexpr int kShortestHoldFrames = 15;
constexpr int kLongestHoldFrames = 150;
constexpr float kFastestSwipePixelsPerFrame = 240.0f;
constexpr float kOffScreenMargin = 600.0f;
constexpr int kFingers = 10;

}  // namespace

MonkeyInput::MonkeyInput(std::uint64_t seed, Vector2 screen) : state_(seed), screen_(screen) {}

std::uint64_t MonkeyInput::seedFor(std::uint64_t runSeed, std::string_view scene) {
    std::uint64_t hash = 14695981039346656037ull ^ runSeed;  // FNV-1a over the scene's name
    for (const char c : scene) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

std::uint64_t MonkeyInput::next() {  // splitmix64
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

int MonkeyInput::below(int bound) { return static_cast<int>(next() % static_cast<std::uint64_t>(bound)); }

float MonkeyInput::between(float low, float high) {
    const float unit = static_cast<float>(next() >> 40) / static_cast<float>(1u << 24);  // [0, 1) in 24 bits
    return low + (high - low) * unit;
}

bool MonkeyInput::chance(int percent) { return below(100) < percent; }

Vector2 MonkeyInput::anyPoint() {
    if (chance(8)) {  // off the screen, past any edge
        return {between(-kOffScreenMargin, screen_.x + kOffScreenMargin),
                chance(50) ? between(-kOffScreenMargin, 0.0f) : between(screen_.y, screen_.y + kOffScreenMargin)};
    }
    // Whole pixels mostly, as a mouse gives them; touch screens give fractions.
    if (chance(50)) return {static_cast<float>(below(static_cast<int>(screen_.x))),
                            static_cast<float>(below(static_cast<int>(screen_.y)))};
    return {between(0.0f, screen_.x), between(0.0f, screen_.y)};
}

int MonkeyInput::idleFinger(bool touch) {
    const int first = touch ? 0 : kFirstPointer;
    const int count = touch ? kFingers : kPointerCount - kFingers;
    const int start = below(count);
    for (int i = 0; i < count; ++i) {
        const int id = first + (start + i) % count;
        if (finger(id).framesLeft == 0) return id;
    }
    return first + start;  // every one busy: press it again anyway
}

void MonkeyInput::press(int pointerId, Vector2 at, int frames, Vector2 velocity, std::vector<PointerEvent>& out) {
    Finger& f = finger(pointerId);
    f = {true, frames, at, velocity};
    out.push_back({PointerAction::Down, at, pointerId});
}

void MonkeyInput::startGesture(std::vector<PointerEvent>& out) {
    const bool touch = chance(60);
    const int kind = below(100);
    if (kind < 35) {  // tap
        press(idleFinger(touch), anyPoint(), 1 + below(kLongestTapFrames), {}, out);
    } else if (kind < 65) {  // swipe in any direction, at any speed
        const Vector2 velocity{between(-kFastestSwipePixelsPerFrame, kFastestSwipePixelsPerFrame),
                               between(-kFastestSwipePixelsPerFrame, kFastestSwipePixelsPerFrame)};
        press(idleFinger(touch), anyPoint(), 1 + below(kLongestSwipeFrames), velocity, out);
    } else if (kind < 78) {  // hold, trembling a little
        press(idleFinger(touch), anyPoint(), kShortestHoldFrames + below(kLongestHoldFrames - kShortestHoldFrames),
              {between(-2.0f, 2.0f), between(-2.0f, 2.0f)}, out);
    } else if (kind < 86) {  // several fingers at once, up to all ten
        const int fingers = 2 + below(kFingers - 1);
        const int frames = 1 + below(kLongestHoldFrames);
        for (int i = 0; i < fingers; ++i) press(idleFinger(true), anyPoint(), frames + below(3), {}, out);
    } else if (kind < 92) {  // a press never released: the pointer stays down until something presses it again
        const int id = idleFinger(touch);
        press(id, anyPoint(), 0, {}, out);
    } else if (kind < 97) {  // a release of a pointer that may not be down
        const int id = kFirstPointer + below(kPointerCount);
        finger(id) = {};
        out.push_back({PointerAction::Up, anyPoint(), id});
    } else {  // a move with nothing pressed
        out.push_back({PointerAction::Move, anyPoint(), kFirstPointer + below(kPointerCount)});
    }
}

std::vector<PointerEvent> MonkeyInput::nextFrame() {
    std::vector<PointerEvent> out;
    for (int id = kFirstPointer; id < kFirstPointer + kPointerCount; ++id) {
        Finger& f = finger(id);
        if (!f.down || f.framesLeft == 0) continue;
        if (--f.framesLeft == 0) {
            out.push_back({PointerAction::Up, f.position, id});
            f.down = false;
        } else if (f.velocity.x != 0.0f || f.velocity.y != 0.0f) {
            f.position += f.velocity;
            out.push_back({PointerAction::Move, f.position, id});
        }
    }
    while (chance(kGesturePercentPerFrame)) startGesture(out);
    return out;
}

}  // namespace engine
