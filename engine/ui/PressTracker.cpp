// PressTracker.cpp: the press, drag-away and release rules shared by buttons and toggles.
#include "engine/ui/PressTracker.hpp"

#include "engine/view/UIElement.hpp"

namespace engine {

bool PressTracker::down(const PointerEventData& event) {
    if (pointerId_) return false;
    pointerId_ = event.pointerId;
    over_ = true;
    return true;
}

void PressTracker::move(const PointerEventData& event) {
    // The router sends moves only to the element under the pointer.
    if (owns(event)) over_ = true;
}

void PressTracker::exit(const PointerEventData& event) {
    if (owns(event)) over_ = false;
}

bool PressTracker::up(const PointerEventData& event, const UIElement* area) {
    if (!owns(event)) return false;
    // Ups go to the pressed element wherever the pointer is, and may come with no move before them.
    const bool inside = over_ && (!area || area->screenRect().contains(event.position));
    cancel();
    return inside;
}

void PressTracker::cancel() {
    pointerId_.reset();
    over_ = false;
}

}  // namespace engine
