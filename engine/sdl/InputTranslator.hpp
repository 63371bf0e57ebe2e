// InputTranslator.hpp: turns the desktop's mouse, touch, key and pad events into the game's pointer events.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/input/PointerEvent.hpp"

namespace engine {

/// The pointer the keyboard and the game controller swipe with. The window forwards only the left mouse button,
/// so the right button's id is never taken by a real pointer; it lies in the input scripts' range, so a session
/// steered with the keys records and replays like one steered with the mouse.
inline constexpr int kDirectionPadPointer = kRightMouseButton;
/// The pointer a held key or controller button presses the game's hold button with: the middle button's id,
/// which the window never forwards either.
inline constexpr int kHoldButtonPointer = kMiddleMouseButton;

/// A platform event with the platform's own conventions: pixels from the top-left (y down) for the mouse,
/// fractions of the window for touches. The window code fills these in; everything after it is plain C++.
struct PlatformEvent {
    enum class Kind {
        MouseDown,
        MouseMove,
        MouseUp,
        FingerDown,
        FingerMove,
        FingerUp,
        DirectionDown,
        DirectionUp,
        HoldDown,
        HoldUp
    };

    Kind kind = Kind::MouseMove;
    Vector2 position;          ///< Mouse: pixels, y down. Finger: 0 to 1 of the window, y down.
    int mouseButton = 1;       ///< 1 is the left button.
    bool fromTouch = false;    ///< A mouse event the platform made up from a touch.
    std::int64_t finger = 0;   ///< The platform's finger id.
    /// Which key, pad button or stick holds a direction (or the hold button), so that its release lifts only what
    /// it pressed.
    int source = 0;
    Vector2 direction;         ///< One of the four unit vectors, y up.
};

/// The mouse is pointer -1 and a drag with it is a swipe; a touch takes the lowest index not held down; a held
/// direction presses at the swipe pad's centre and drags 150 pixels that way, and lets go when released; a held
/// hold key presses the game's hold button at its centre while any of its keys or buttons is down.
class InputTranslator {
public:
    static constexpr float directionDragPixels = 150.0f;
    static constexpr int leftMouseButton = 1;
    /// Ten fingers, as input scripts allow; an eleventh is ignored.
    static constexpr int maximumTouchPointer = 9;

    /// The screen the pointers land on, in pixels.
    void setScreenSize(Vector2 size) { screenSize_ = size; }
    /// Where held directions press: the centre of the swipe pad, or nowhere while the scene has none.
    void setPadCentre(std::optional<Vector2> centre) { padCentre_ = centre; }
    /// Where the hold keys press: the centre of the game's hold button, or nowhere while the scene has none.
    void setHoldButtonCentre(std::optional<Vector2> centre) { holdButtonCentre_ = centre; }

    std::vector<PointerEvent> translate(const PlatformEvent& event);
    /// Lifts everything still held (the window lost focus); the game must not see a finger stuck down.
    std::vector<PointerEvent> releaseAll();

private:
    struct Touch {
        int index = 0;
        Vector2 position;
    };
    struct HeldDirection {
        int source = 0;
        Vector2 direction;
    };

    Vector2 fromWindowPixels(Vector2 pixels) const;
    Vector2 fromWindowFraction(Vector2 fraction) const;
    std::vector<PointerEvent> translateMouse(const PlatformEvent& event);
    std::vector<PointerEvent> translateFinger(const PlatformEvent& event);
    std::vector<PointerEvent> pressDirection(const PlatformEvent& event);
    std::vector<PointerEvent> releaseDirection(const PlatformEvent& event);
    std::vector<PointerEvent> pressHold(const PlatformEvent& event);
    std::vector<PointerEvent> releaseHold(const PlatformEvent& event);
    int lowestFreeTouch() const;

    Vector2 screenSize_{1.0f, 1.0f};
    std::optional<Vector2> padCentre_;
    bool mouseDown_ = false;
    Vector2 mousePosition_;
    std::map<std::int64_t, Touch> touches_;  // by the platform's finger id
    std::vector<HeldDirection> held_;      // newest last: the newest one steers
    bool padDown_ = false;
    Vector2 padPosition_;
    std::optional<Vector2> holdButtonCentre_;
    std::vector<int> holdSources_;
    /// Where the hold button was pressed while it is held; its release lifts there.
    std::optional<Vector2> holdPressedAt_;
};

}  // namespace engine
