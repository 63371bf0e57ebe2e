// PressTracker.hpp: follows one pointer pressing a widget, to tell a click (released on it) from a drag away.
#pragma once

#include <optional>

#include "engine/view/PointerEventData.hpp"

namespace engine {

class UIElement;

/// A widget holds one pointer at a time; other pointers' events are ignored until it lifts. The press shows as
/// pressed only while the pointer is over the widget: an exit un-presses it and a move back over it presses again.
class PressTracker {
public:
    /// Starts a press unless another pointer holds the widget; true when this pointer now holds it.
    bool down(const PointerEventData& event);
    void move(const PointerEventData& event);
    void exit(const PointerEventData& event);
    /// Ends the press of this pointer; true for a click: the pointer was lifted over the widget. `area` is the
    /// widget's rectangle, if it has one (a world object has only its collider, which the exit notice covers).
    bool up(const PointerEventData& event, const UIElement* area);
    void cancel();

    /// A pointer holds the widget and is over it.
    bool pressed() const { return pointerId_.has_value() && over_; }
    /// A pointer holds the widget, over it or not.
    bool held() const { return pointerId_.has_value(); }
    std::optional<int> pointerId() const { return pointerId_; }

private:
    bool owns(const PointerEventData& event) const { return pointerId_ && *pointerId_ == event.pointerId; }

    std::optional<int> pointerId_;
    bool over_ = false;
};

}  // namespace engine
