// Slider.hpp: a horizontal value picker between a minimum and a maximum, set by dragging along its rectangle.
#pragma once

#include <optional>

#include "engine/core/Math.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/ui/BoundEvent.hpp"

namespace engine {

/// The left edge of the UIElement's rectangle stands for minValue and the right edge for maxValue. A press sets
/// the value under the pointer, and so does every move and the release of that pointer, clamped to the range.
/// Over its own Image the slider is drawn with a fill from the left edge to normalizedValue() and a handle centred
/// there, so the value can be read at a glance. Each change raises onValueChanged; the value read from the scene
/// file is clamped at awake without a notice.
class Slider : public Component {
public:
    static constexpr float defaultMinimum = 0.0f;
    static constexpr float defaultMaximum = 1.0f;
    /// Unstyled, the fill and a dark handle stand out from a plain white track and from each other.
    static constexpr Vector3 defaultFillColor{0.25f, 0.55f, 0.9f};
    static constexpr Vector3 defaultHandleColor{0.15f, 0.15f, 0.15f};
    static constexpr float defaultHandleWidth = 12.0f;

    bool interactable = true;
    float minValue = defaultMinimum;
    float maxValue = defaultMaximum;
    /// Red, green, blue in x, y, z, each 0 to 1, of the part of the track up to the value.
    Vector3 fillColor = defaultFillColor;
    Vector3 handleColor = defaultHandleColor;
    /// Screen pixels; the handle spans the slider's height. Zero or less draws no handle.
    float handleWidth = defaultHandleWidth;
    /// Bound calls to an operation taking a number get the new value when the file gives no argument.
    BoundEvent<float> onValueChanged;

    static void describe(Fields<Slider>& f) {
        f("value", &Slider::value_)("minValue", &Slider::minValue)("maxValue", &Slider::maxValue)(
            "interactable", &Slider::interactable)("fillColor", &Slider::fillColor)("handleColor", &Slider::handleColor)(
            "handleWidth", &Slider::handleWidth)("onValueChanged", &Slider::onValueChanged);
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
