// ToggleGroup.hpp: keeps at most one of its toggles on, like the language choice of the settings screen.
#pragma once

#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/scene/Registry.hpp"

namespace engine {

class Toggle;

/// Toggles join by naming the group in their `group` field; only active, enabled toggles count. Turning one on
/// turns the others off. Without allowSwitchOff, the toggle that is on cannot be turned off by clicking it again.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    static void describe(Fields<ToggleGroup>& f) {
        f("allowSwitchOff", &ToggleGroup::allowSwitchOff);
        f.operation("setAllTogglesOff", &ToggleGroup::setAllTogglesOff);
    }

    /// Active, enabled toggles of this group, in hierarchy order.
    std::vector<Toggle*> toggles() const;
    bool anyTogglesOn() const;
    /// Turns every toggle off, each raising its notice, whether or not allowSwitchOff is set.
    void setAllTogglesOff();

private:
    friend class Toggle;

    /// `chosen` was just turned on: the others go off.
    void turnOthersOff(const Toggle& chosen, bool notify);
    bool othersOn(const Toggle& toggle) const;
};

}  // namespace engine
