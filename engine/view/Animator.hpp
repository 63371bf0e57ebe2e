// Animator.hpp: drives an object's sprite from an animation controller through named parameters.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/scene/ReadOnlyField.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/view/AnimatorController.hpp"
#include "engine/view/AnimatorParameters.hpp"

namespace engine {

class SpriteRenderer;

/// Game code talks to an animation through its named parameters: bools ("IsMoving") stay set until changed;
/// triggers ("IsTurning", "Start") stay set until a transition consumes them. Parameters the controller does not
/// declare are still remembered (and logged once), so a missing asset never breaks a piece.
///
/// On every drawn frame the current state's time advances, the first open transition is taken (any-state
/// transitions first, then the state's own, in file order; one per frame; its triggers are consumed), and the
/// state's frame is shown on the first SpriteRenderer among the object and its children. While disabled nothing
/// advances and parameters keep their values.
class Animator : public Component {
public:
    /// The controller asset path, e.g. "animations/PlayerAnimator.json"; empty: no controller.
    std::string controller;

    static void describe(Fields<Animator>& f) {
        f("controller", &Animator::controller)("state", &Animator::stateName_)("parameters", &Animator::parameters_);
    }

    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    /// True while the trigger is set and not yet consumed.
    bool isTriggerSet(std::string_view name) const;
    /// How many times the trigger was fired since the animator started (for tests and dumps).
    int triggerCount(std::string_view name) const;

    /// Assigns a controller by asset path (parameters are kept). The same path again changes nothing; another
    /// one starts over from its entry state.
    void setController(std::string path);
    /// Assigns a controller loaded already (the catalogue's); nullptr leaves the animation without one.
    void setController(std::shared_ptr<const AnimatorController> loaded);
    /// The controller in use, loading it first if needed; nullptr when none is set or it cannot be loaded.
    std::shared_ptr<const AnimatorController> runtimeController();
    /// The current state's name; empty while there is no controller.
    const std::string& currentState() const { return stateName_.value; }

    /// A controller that cannot be loaded (missing, a mistake in its file): the scene names a broken asset.
    std::optional<NamedAssetProblem> namedAssetProblem(const AssetFiles& files) const override;

    void start() override;
    void update() override;
    void onEnable() override;

protected:
    void attachedToObject() override { attached_ = true; }
    void detachingFromObject() override { attached_ = false; }

private:
    bool ensureController();
    void loadController();
    void adopt(std::shared_ptr<const AnimatorController> loaded);
    void enterState(std::size_t index);
    const AnimatorTransition* openTransition() const;
    /// `slot`: where the transition's first condition's parameter sits in `conditionSlots_`.
    bool isOpen(const AnimatorTransition& transition, std::size_t slot) const;
    /// Finds where the controller's conditions read their parameters.
    void findConditionSlots();
    void consumeTriggers(const AnimatorTransition& transition);
    void showFrame();
    SpriteRenderer* spriteRenderer();
    void checkDeclared(std::string_view name, AnimatorParameterType type);
    std::string describeSelf() const;

    AnimatorParameters parameters_;
    ReadOnly<std::string> stateName_;
    std::shared_ptr<const AnimatorController> loaded_;
    const AnimatorState* state_ = nullptr;
    /// For every condition of the controller (the any-state transitions', then each state's in turn, in file
    /// order) the value it reads, or nullptr where the parameter was not declared when the controller was
    /// adopted (read by name then); and where each state's first condition is in that list.
    std::vector<const bool*> conditionSlots_;
    std::vector<std::size_t> stateSlots_;
    /// The path last tried, so a controller that failed to load is tried (and logged) once, not every frame.
    std::string attemptedPath_;
    bool attempted_ = false;
    float stateTime_ = 0.0f;
    bool frameShown_ = false;
    std::size_t shownFrame_ = 0;
    Ref<SpriteRenderer> renderer_;
    bool reportedNoRenderer_ = false;
    /// Parameters work before the animation sits on an object; controllers load only once it does.
    bool attached_ = false;
    std::set<std::string, std::less<>> reportedParameters_;
};

}  // namespace engine
