// Animator.hpp: drives an object's sprite from an animation controller through named parameters.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/Component.hpp"
#include "engine/scene/Registry.hpp"

namespace engine {

class AnimatorController;

/// Game code talks to an animation through its named parameters: bools ("IsMoving") stay set until changed;
/// triggers ("IsTurning", "Start") stay set until a transition consumes them. Parameters the controller does not
/// declare are still remembered (and logged once), so a missing asset never breaks a piece.
class Animator : public Component {
public:
    /// The controller asset path, e.g. "animations/PlayerAnimator.json"; empty: no controller.
    std::string controller;

    static void describe(Fields<Animator>& f) { f("controller", &Animator::controller); }

    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    /// True while the trigger is set and not yet consumed.
    bool isTriggerSet(std::string_view name) const;
    /// How many times the trigger was fired since the animator started (for tests and dumps).
    int triggerCount(std::string_view name) const;

    /// Assigns a controller by asset path (parameters are kept).
    void setController(std::string path);

private:
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, bool, std::less<>> triggers_;
    std::map<std::string, int, std::less<>> triggerCounts_;
};

}  // namespace engine
