// Slider.cpp: dragging a slider and clamping its value.
#include "engine/ui/Slider.hpp"

#include <algorithm>

#include "engine/view/PointerEventData.hpp"
#include "engine/view/UIElement.hpp"

namespace engine {

float Slider::clamped(float value) const {
    // A designer may give the range either way round.
    return std::clamp(value, std::min(minValue, maxValue), std::max(minValue, maxValue));
}

void Slider::set(float value, bool notify) {
    const float next = clamped(value);
    if (next == value_) return;
    value_ = next;
    if (notify) onValueChanged.raise(value_);
}

void Slider::setValue(float value) { set(value, true); }

void Slider::setValueWithoutNotify(float value) { set(value, false); }

float Slider::normalizedValue() const {
    const float span = maxValue - minValue;
    if (span == 0.0f) return 0.0f;
    return std::clamp((value_ - minValue) / span, 0.0f, 1.0f);
}

void Slider::awake() { value_ = clamped(value_); }

void Slider::onDisable() { dragPointer_.reset(); }

void Slider::followPointer(const PointerEventData& event) {
    const UIElement* element = getComponent<UIElement>();
    if (!element) return;
    const ScreenRect rect = element->screenRect();
    const float width = rect.max.x - rect.min.x;
    if (width <= 0.0f) return;
    const float along = std::clamp((event.position.x - rect.min.x) / width, 0.0f, 1.0f);
    setValue(minValue + along * (maxValue - minValue));
}

void Slider::onPointerDown(const PointerEventData& event) {
    if (!interactable || dragPointer_) return;
    dragPointer_ = event.pointerId;
    followPointer(event);
}

void Slider::onPointerMove(const PointerEventData& event) {
    if (dragPointer_ && *dragPointer_ == event.pointerId && interactable) followPointer(event);
}

void Slider::onPointerUp(const PointerEventData& event) {
    if (!dragPointer_ || *dragPointer_ != event.pointerId) return;
    // Moves reach the slider only while the pointer is over it; the release settles a drag that left it.
    if (interactable) followPointer(event);
    dragPointer_.reset();
}

}  // namespace engine
