// Slider.hpp: a horizontal value picker between a minimum and a maximum, set by dragging along its rectangle.
#pragma once

#include <optional>

#include "engine/scene/Component.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/ui/BoundEvent.hpp"

namespace engine {

/// The left edge of the UIElement's rectangle stands for minValue and the right edge for maxValue. A press sets
/// the value under the pointer, and so does every move and the release of that pointer, clamped to the range.
/// The front end draws the fill and handle at normalizedValue(). Each change raises onValueChanged; the value
/// read from the scene file is clamped at awake without a notice.
class Slider : public Component {
public:
    static constexpr float defaultMinimum = 0.0f;
    static constexpr float defaultMaximum = 1.0f;

    bool interactable = true;
    float minValue = defaultMinimum;
    float maxValue = defaultMaximum;
    /// Bound calls to an operation taking a number get the new value when the file gives no argument.
    BoundEvent<float> onValueChanged;

    static void describe(Fields<Slider>& f) {
        f("value", &Slider::value_)("minValue", &Slider::minValue)("maxValue", &Slider::maxValue)(
            "interactable", &Slider::interactable)("onValueChanged", &Slider::onValueChanged);
        f.operation("setValue", &Slider::setValue);
    }

    float value() const { return value_; }
    /// Clamps to the range and raises the notice when the value changes.
    void setValue(float value);
    void setValueWithoutNotify(float value);
    /// Where the value sits from 0 (minimum) to 1 (maximum); 0 for an empty range.
    float normalizedValue() const;
    /// A pointer is dragging the slider.
    bool isDragged() const { return dragPointer_.has_value(); }

    void awake() override;
    void onDisable() override;
    void onPointerDown(const PointerEventData& event) override;
    void onPointerMove(const PointerEventData& event) override;
    void onPointerUp(const PointerEventData& event) override;

private:
    float clamped(float value) const;
    void set(float value, bool notify);
    void followPointer(const PointerEventData& event);

    float value_ = defaultMinimum;
    std::optional<int> dragPointer_;
};

}  // namespace engine
