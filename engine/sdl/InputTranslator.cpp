// InputTranslator.cpp: pointer ids, the y flip, and directions held as swipes.
#include "engine/sdl/InputTranslator.hpp"

#include <algorithm>

namespace engine {

// Turns each platform event into pointer events with y counted from the bottom, or into none when
// the event changes nothing for the game. The kind of event picks one of four handlers: mouse,
// touch, held direction or hold button. Each handler keeps its own record of what is down, which
// is how repeated presses and unmatched releases are dropped. Positions depend on the screen size,
// and directions and hold keys on their centres, so these have to be set before the events arrive.
// releaseAll ends every press and empties all the records.
Vector2 InputTranslator::fromWindowPixels(Vector2 pixels) const {
    // The platform counts rows from the top; the game from the bottom (else up and down swipes would swap).
    return {pixels.x, screenSize_.y - pixels.y};
}

// Scales first, then flips: on a 1920 by 1080 screen the fraction (0.25, 0.25) becomes pixel (480,
// 270) from the top and lands at (480, 810).
Vector2 InputTranslator::fromWindowFraction(Vector2 fraction) const {
    return fromWindowPixels({fraction.x * screenSize_.x, fraction.y * screenSize_.y});
}

std::vector<PointerEvent> InputTranslator::translate(const PlatformEvent& event) {
    switch (event.kind) {
    case PlatformEvent::Kind::MouseDown:
    case PlatformEvent::Kind::MouseMove:
    case PlatformEvent::Kind::MouseUp:
        return translateMouse(event);
    case PlatformEvent::Kind::FingerDown:
    case PlatformEvent::Kind::FingerMove:
    case PlatformEvent::Kind::FingerUp:
        return translateFinger(event);
    case PlatformEvent::Kind::DirectionDown:
        return pressDirection(event);
    case PlatformEvent::Kind::DirectionUp:
        return releaseDirection(event);
    case PlatformEvent::Kind::HoldDown:
        return pressHold(event);
    case PlatformEvent::Kind::HoldUp:
        return releaseHold(event);
    }
    return {};
}

std::vector<PointerEvent> InputTranslator::translateMouse(const PlatformEvent& event) {
    // The touch itself arrives as a finger event; its mouse echo would press a second pointer.
    if (event.fromTouch) return {};
    const Vector2 position = fromWindowPixels(event.position);
    // Tracked for any mouse event while the left button is down, so releaseAll can lift the
    // pointer where it was last seen.
    if (mouseDown_) mousePosition_ = position;
    switch (event.kind) {
    case PlatformEvent::Kind::MouseDown:
        if (event.mouseButton != leftMouseButton || mouseDown_) return {};
        mouseDown_ = true;
        mousePosition_ = position;
        return {{PointerAction::Down, position, kLeftMouseButton}};
    case PlatformEvent::Kind::MouseMove:
        // Hovering moves nothing in the game: only a held button drags.
        if (!mouseDown_) return {};
        return {{PointerAction::Move, position, kLeftMouseButton}};
    // Only MouseUp gets here. A release after releaseAll has already lifted the button finds
    // mouseDown_ false and sends no second Up.
    default:
        if (event.mouseButton != leftMouseButton || !mouseDown_) return {};
        mouseDown_ = false;
        return {{PointerAction::Up, position, kLeftMouseButton}};
    }
}

// Tries 0, 1, 2 and so on against every held touch, since the map is ordered by finger id and not
// by index. With 0 and 2 held it returns 1.
int InputTranslator::lowestFreeTouch() const {
    for (int index = 0;; ++index) {
        const bool taken = std::any_of(touches_.begin(), touches_.end(),
                                       [index](const auto& entry) { return entry.second.index == index; });
        if (!taken) return index;
    }
}

std::vector<PointerEvent> InputTranslator::translateFinger(const PlatformEvent& event) {
    const Vector2 position = fromWindowFraction(event.position);
    const auto held = touches_.find(event.finger);
    if (event.kind == PlatformEvent::Kind::FingerDown) {
        if (held != touches_.end()) return {};
        const int index = lowestFreeTouch();
        // With ten fingers down the free index is 10, above the limit of 9. The finger is not
        // stored, so its later moves and its release are ignored too.
        if (index > maximumTouchPointer) return {};
        touches_[event.finger] = Touch{index, position};
        return {{PointerAction::Down, position, index}};
    }
    if (held == touches_.end()) return {};
    // Copied out because the erase below makes held invalid.
    const int index = held->second.index;
    if (event.kind == PlatformEvent::Kind::FingerMove) {
        held->second.position = position;
        return {{PointerAction::Move, position, index}};
    }
    touches_.erase(held);
    return {{PointerAction::Up, position, index}};
}

std::vector<PointerEvent> InputTranslator::pressDirection(const PlatformEvent& event) {
    const bool known = std::any_of(held_.begin(), held_.end(),
                                   [&](const HeldDirection& h) { return h.source == event.source; });
    // A repeat from a source already held adds no drag. A press made while there is no pad is not
    // recorded, so its release does nothing either.
    if (known || !padCentre_) return {};
    held_.push_back({event.source, event.direction});
    std::vector<PointerEvent> out;
    if (!padDown_) {
        padDown_ = true;
        // The centre is read only when the pad goes down. From (200, 200), pressing right drags to
        // (350, 200), and adding up then drags to (350, 350) without a new Down.
        padPosition_ = *padCentre_;
        out.push_back({PointerAction::Down, padPosition_, kDirectionPadPointer});
    }
    // Each turn drags a full swipe length from where the last one ended, as a finger turning on the pad would.
    padPosition_ += event.direction * directionDragPixels;
    out.push_back({PointerAction::Move, padPosition_, kDirectionPadPointer});
    return out;
}

std::vector<PointerEvent> InputTranslator::releaseDirection(const PlatformEvent& event) {
    const auto it = std::find_if(held_.begin(), held_.end(),
                                 [&](const HeldDirection& h) { return h.source == event.source; });
    if (it == held_.end()) return {};
    // Must be worked out before the erase. With right held and then up, releasing right sends
    // nothing, while releasing up drags right again.
    const bool wasSteering = it + 1 == held_.end();
    held_.erase(it);
    if (!padDown_) return {};
    if (held_.empty()) {
        padDown_ = false;
        return {{PointerAction::Up, padPosition_, kDirectionPadPointer}};
    }
    if (!wasSteering) return {};
    // The direction still held takes over.
    padPosition_ += held_.back().direction * directionDragPixels;
    return {{PointerAction::Move, padPosition_, kDirectionPadPointer}};
}

std::vector<PointerEvent> InputTranslator::pressHold(const PlatformEvent& event) {
    if (std::find(holdSources_.begin(), holdSources_.end(), event.source) != holdSources_.end()) return {};
    // Recorded even when nothing gets pressed, so this source still counts among those that must
    // be released before the button lifts.
    holdSources_.push_back(event.source);
    // A second key on a button held already, or a scene without the button, presses nothing.
    if (holdPressedAt_ || !holdButtonCentre_) return {};
    holdPressedAt_ = *holdButtonCentre_;
    return {{PointerAction::Down, *holdPressedAt_, kHoldButtonPointer}};
}

std::vector<PointerEvent> InputTranslator::releaseHold(const PlatformEvent& event) {
    const auto it = std::find(holdSources_.begin(), holdSources_.end(), event.source);
    if (it == holdSources_.end()) return {};
    holdSources_.erase(it);
    // Only the last source to let go lifts the button.
    if (!holdSources_.empty() || !holdPressedAt_) return {};
    const Vector2 at = *holdPressedAt_;
    holdPressedAt_.reset();
    return {{PointerAction::Up, at, kHoldButtonPointer}};
}

// Clears each record along with its Up, so releases that arrive afterwards find nothing held.
// Touches lift in order of finger id.
std::vector<PointerEvent> InputTranslator::releaseAll() {
    std::vector<PointerEvent> out;
    if (mouseDown_) {
        mouseDown_ = false;
        out.push_back({PointerAction::Up, mousePosition_, kLeftMouseButton});
    }
    for (const auto& [finger, touch] : touches_) out.push_back({PointerAction::Up, touch.position, touch.index});
    touches_.clear();
    // Forgotten together with padDown_, so the next direction pressed starts a new swipe from the
    // pad's centre.
    held_.clear();
    if (padDown_) {
        padDown_ = false;
        out.push_back({PointerAction::Up, padPosition_, kDirectionPadPointer});
    }
    holdSources_.clear();
    if (holdPressedAt_) {
        out.push_back({PointerAction::Up, *holdPressedAt_, kHoldButtonPointer});
        holdPressedAt_.reset();
    }
    return out;
}

}  // namespace engine
