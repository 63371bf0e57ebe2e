// Toggle.hpp: an on/off interface element, alone or one of an exclusive group, that reports each change.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Math.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/ui/BoundEvent.hpp"
#include "engine/ui/PressTracker.hpp"
#include "engine/ui/ToggleGroup.hpp"

namespace engine {

class ToggleGroup;

/// A click (as for a button) flips the toggle. Every change of isOn, by a click, by setIsOn or by its group
/// turning it off, raises onValueChanged with the new value; the value read from the scene file raises nothing.
/// Its look is the Image on its object: the sprite `onSprite` or `offSprite` and the colour `onColor` or
/// `offColor`, each applied at start and on every change when set, so a player can always read the value.
class Toggle : public Component {
public:
    bool interactable = true;
    /// The exclusive group this toggle belongs to, if any.
    Ref<ToggleGroup> group;
    std::string onSprite;
    std::string offSprite;
    /// Red, green, blue in x, y, z, each 0 to 1, given to the Image while on (or off); unset leaves its colour be.
    std::optional<Vector3> onColor;
    std::optional<Vector3> offColor;
    /// Bound calls to an operation taking a bool get the new value when the file gives no argument.
    BoundEvent<bool> onValueChanged;

    static void describe(Fields<Toggle>& f) {
        f("isOn", &Toggle::isOn_)("interactable", &Toggle::interactable)("group", &Toggle::group)(
            "onSprite", &Toggle::onSprite)("offSprite", &Toggle::offSprite)("onColor", &Toggle::onColor)(
            "offColor", &Toggle::offColor)("onValueChanged", &Toggle::onValueChanged);
        f.operation("setIsOn", &Toggle::setIsOn);
    }

    bool isOn() const { return isOn_; }
    /// Changes the value and raises the notice. Turning on also turns the group's other toggles off (each raising
    /// its own notice first); turning off the group's only toggle that is on is refused unless the group allows it.
    void setIsOn(bool value);
    /// Changes the value, still keeping the group exclusive, but raises no notice anywhere.
    void setIsOnWithoutNotify(bool value);
    bool isPressed() const { return press_.pressed(); }

    void start() override;
    void onDisable() override;
    void onPointerDown(const PointerEventData& event) override;
    void onPointerUp(const PointerEventData& event) override;
    void onPointerMove(const PointerEventData& event) override;
    void onPointerExit(const PointerEventData& event) override;

private:
    friend class ToggleGroup;

    void set(bool value, bool notify);
    /// The group, when it is there to enforce exclusivity (an inactive group does not).
    ToggleGroup* activeGroup() const;
    void showLook();

    bool isOn_ = false;
    PressTracker press_;
};

}  // namespace engine
