// ToggleGroup.cpp: finding a group's toggles and turning them off.
#include "engine/ui/ToggleGroup.hpp"

#include "engine/scene/World.hpp"
#include "engine/ui/Toggle.hpp"

namespace engine {

std::vector<Toggle*> ToggleGroup::toggles() const {
    // Toggles name their group, not the other way round: a scan finds them wherever the designer put them.
    std::vector<Toggle*> found;
    for (GameObject* root : world().roots()) {
        for (Toggle* toggle : root->getComponentsInChildren<Toggle>()) {
            if (toggle->group.get() == this && toggle->isActiveAndEnabled()) found.push_back(toggle);
        }
    }
    return found;
}

bool ToggleGroup::anyTogglesOn() const {
    for (const Toggle* toggle : toggles()) {
        if (toggle->isOn()) return true;
    }
    return false;
}

bool ToggleGroup::othersOn(const Toggle& toggle) const {
    for (const Toggle* other : toggles()) {
        if (other != &toggle && other->isOn()) return true;
    }
    return false;
}

void ToggleGroup::turnOthersOff(const Toggle& chosen, bool notify) {
    for (Toggle* other : toggles()) {
        if (other == &chosen || !other->isOn_) continue;
        other->isOn_ = false;
        other->showLook();
        if (notify) other->onValueChanged.raise(false);
    }
}

void ToggleGroup::setAllTogglesOff() {
    for (Toggle* toggle : toggles()) {
        if (!toggle->isOn_) continue;
        toggle->isOn_ = false;
        toggle->showLook();
        toggle->onValueChanged.raise(false);
    }
}

}  // namespace engine
