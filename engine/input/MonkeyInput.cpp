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
        const float x = between(-kOffScreenMargin, screen_.x + kOffScreenMargin);
        const float y = chance(50) ? between(-kOffScreenMargin, 0.0f) : between(screen_.y, screen_.y + kOffScreenMargin);
        return {x, y};
    }
    // Whole pixels mostly, as a mouse gives them; touch screens give fractions.
    if (chance(50)) {
        const int x = below(static_cast<int>(screen_.x));
        const int y = below(static_cast<int>(screen_.y));
        return {static_cast<float>(x), static_cast<float>(y)};
    }
    const float x = between(0.0f, screen_.x);
    const float y = between(0.0f, screen_.y);
    return {x, y};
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
    // Each draw from the generator is its own statement: the order in which a call's arguments are worked out
    // differs between compilers, and the events must not.
    const bool touch = chance(60);
    const int kind = below(100);
    if (kind < 78) {  // one pointer: a tap, a swipe in any direction at any speed, or a hold trembling a little
        const int id = idleFinger(touch);
        const Vector2 at = anyPoint();
        if (kind < 35) {
            const int frames = 1 + below(kLongestTapFrames);
            press(id, at, frames, {}, out);
        } else if (kind < 65) {
            const float dx = between(-kFastestSwipePixelsPerFrame, kFastestSwipePixelsPerFrame);
            const float dy = between(-kFastestSwipePixelsPerFrame, kFastestSwipePixelsPerFrame);
            const int frames = 1 + below(kLongestSwipeFrames);
            press(id, at, frames, {dx, dy}, out);
        } else {
            const float dx = between(-2.0f, 2.0f);
            const float dy = between(-2.0f, 2.0f);
            const int frames = kShortestHoldFrames + below(kLongestHoldFrames - kShortestHoldFrames);
            press(id, at, frames, {dx, dy}, out);
        }
    } else if (kind < 86) {  // several fingers at once, up to all ten
        const int fingers = 2 + below(kFingers - 1);
        const int frames = 1 + below(kLongestHoldFrames);
        for (int i = 0; i < fingers; ++i) {
            const int id = idleFinger(true);
            const Vector2 at = anyPoint();
            const int extra = below(3);
            press(id, at, frames + extra, {}, out);
        }
    } else if (kind < 92) {  // a press never released: the pointer stays down until something presses it again
        const int id = idleFinger(touch);
        const Vector2 at = anyPoint();
        press(id, at, 0, {}, out);
    } else if (kind < 97) {  // a release of a pointer that may not be down
        const int id = kFirstPointer + below(kPointerCount);
        finger(id) = {};
        const Vector2 at = anyPoint();
        out.push_back({PointerAction::Up, at, id});
    } else {  // a move with nothing pressed
        const Vector2 at = anyPoint();
        const int id = kFirstPointer + below(kPointerCount);
        out.push_back({PointerAction::Move, at, id});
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
