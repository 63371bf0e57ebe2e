// Animator.cpp: parameters, the controller's states and transitions, and the sprite frame they show.
#include "engine/view/Animator.hpp"

#include "engine/assets/AnimatorControllerFile.hpp"
#include "engine/assets/WorldAssetFiles.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/World.hpp"
#include "engine/view/SpriteRenderer.hpp"

namespace engine {
namespace {

// Plays sprite animation from a controller's states and transitions. Each update makes sure the
// controller named by the field is loaded, adds the clock's step to the time spent in the state,
// then either takes one open transition or shows the frame due. Adopting a controller declares its
// parameters, caches pointers to their values for the transition tests and enters the entry state,
// in that order. Setters write parameters at once, but transitions react to them only in update().
std::string_view kindName(AnimatorParameterType type) {
    return type == AnimatorParameterType::Bool ? "bool" : "trigger";
}

}  // namespace

void Animator::setBool(std::string_view name, bool value) {
    // The check only logs; the value is passed on even when the name is undeclared or of the other
    // kind.
    checkDeclared(name, AnimatorParameterType::Bool);
    parameters_.setBool(name, value);
}

bool Animator::getBool(std::string_view name) const { return parameters_.getBool(name); }

void Animator::setTrigger(std::string_view name) {
    checkDeclared(name, AnimatorParameterType::Trigger);
    parameters_.setTrigger(name);
}

void Animator::resetTrigger(std::string_view name) { parameters_.resetTrigger(name); }

bool Animator::isTriggerSet(std::string_view name) const { return parameters_.isTriggerSet(name); }

int Animator::triggerCount(std::string_view name) const { return parameters_.triggerCount(name); }

void Animator::setController(std::string path) {
    // Naming the same path again neither restarts the animation nor retries a failed load.
    if (attempted_ && path == attemptedPath_ && path == controller) return;
    controller = std::move(path);
    if (attached_) {
        loadController();
    } else {
        // Before attachment there is no load; clearing the flag makes the next ensureController()
        // on an attached animator do it.
        attempted_ = false;
    }
}

void Animator::setController(std::shared_ptr<const AnimatorController> loaded) {
    controller = loaded ? loaded->path : std::string();
    // Recording the path as already attempted keeps ensureController() from replacing this
    // controller with one loaded from file.
    attemptedPath_ = controller;
    attempted_ = true;
    adopt(std::move(loaded));
}

std::shared_ptr<const AnimatorController> Animator::runtimeController() {
    ensureController();
    return loaded_;
}

void Animator::start() { ensureController(); }

std::optional<NamedAssetProblem> Animator::namedAssetProblem(const AssetFiles& files) const {
    if (controller.empty()) return std::nullopt;
    std::string error;
    // Loads only to obtain the error text; the result is dropped and the running animation stays
    // untouched.
    if (!AnimatorControllerFile::load(files, controller, error)) return NamedAssetProblem{"controller", error};
    return std::nullopt;
}

void Animator::update() {
    if (!ensureController() || !state_) return;
    stateTime_ += world().clock().deltaTime();
    if (const AnimatorTransition* transition = openTransition()) {
        consumeTriggers(*transition);
        enterState(transition->target);
        // enterState() has already shown the new state's frame, so at most one transition is taken
        // per update.
        return;
    }
    showFrame();
}

void Animator::onEnable() {
    // Code may have set the sprite while the animation was off (a king's spawn frames): show ours again.
    frameShown_ = false;
}

bool Animator::ensureController() {
    if (!attached_) return false;
    // Comparing paths also catches code that assigned the controller field directly.
    if (!attempted_ || controller != attemptedPath_) loadController();
    return loaded_ != nullptr;
}

void Animator::loadController() {
    // Marked before the outcome is known, so a failed load is logged once and not repeated every
    // update until the path changes.
    attempted_ = true;
    attemptedPath_ = controller;
    if (controller.empty()) {
        adopt(nullptr);
        return;
    }
    const AssetFiles* files = worldAssetFiles(world());
    if (!files) {
        Log::error(describeSelf() + ": no asset files to load animation controller \"" + controller + "\" from");
        adopt(nullptr);
        return;
    }
    std::string error;
    std::shared_ptr<const AnimatorController> loaded = AnimatorControllerFile::load(*files, controller, error);
    if (!loaded) Log::error(describeSelf() + ": cannot load animation controller: " + error);
    adopt(std::move(loaded));
}

void Animator::adopt(std::shared_ptr<const AnimatorController> loaded) {
    loaded_ = std::move(loaded);
    reportedParameters_.clear();
    // state_ points into the previous controller's states, so it must not outlive the replacement
    // of loaded_. With a null controller it stays null, and update() does nothing.
    state_ = nullptr;
    stateName_.value.clear();
    if (!loaded_) return;
    for (const auto& [name, type] : loaded_->parameters) {
        if (type == AnimatorParameterType::Bool) {
            parameters_.declareBool(name);
        } else {
            parameters_.declareTrigger(name);
        }
    }
    findConditionSlots();
    enterState(loaded_->entryState);
}

// Flattens the value pointers of all conditions into one list: any-state transitions first, then
// each state's in order. If the any-state transitions hold 2 and 1 conditions and the first
// state's hold 4, stateSlots_ begins 3, 7. openTransition() and isOpen() must walk the conditions
// in this same order.
void Animator::findConditionSlots() {
    conditionSlots_.clear();
    stateSlots_.clear();
    const auto add = [this](const std::vector<AnimatorTransition>& transitions) {
        for (const AnimatorTransition& transition : transitions) {
            for (const AnimatorCondition& condition : transition.conditions) {
                conditionSlots_.push_back(condition.type == AnimatorParameterType::Trigger
                                              ? parameters_.triggerSlot(condition.parameter)
                                              : parameters_.boolSlot(condition.parameter));
            }
        }
    };
    add(loaded_->anyStateTransitions);
    for (const AnimatorState& state : loaded_->states) {
        stateSlots_.push_back(conditionSlots_.size());
        add(state.transitions);
    }
}

void Animator::enterState(std::size_t index) {
    state_ = &loaded_->states[index];
    stateName_.value = state_->name;
    // Time left over from the previous state is not carried into the new one.
    stateTime_ = 0.0f;
    frameShown_ = false;
    showFrame();
}

// The first open transition wins, with any-state ones tested before the state's own. The slot
// advances by the full condition count even when isOpen() stopped early, which keeps later
// transitions aligned with their pointers.
const AnimatorTransition* Animator::openTransition() const {
    std::size_t slot = 0;
    for (const AnimatorTransition& transition : loaded_->anyStateTransitions) {
        if (isOpen(transition, slot)) return &transition;
        slot += transition.conditions.size();
    }
    // The subtraction turns state_ back into its index, which holds only while it points into
    // loaded_->states.
    slot = stateSlots_[static_cast<std::size_t>(state_ - loaded_->states.data())];
    for (const AnimatorTransition& transition : state_->transitions) {
        if (isOpen(transition, slot)) return &transition;
        slot += transition.conditions.size();
    }
    return nullptr;
}

// Every condition must hold; with none, the transition is open at once, or at the state's end when
// atEnd is set. A trigger condition tests only whether the trigger is set and ignores
// condition.value.
bool Animator::isOpen(const AnimatorTransition& transition, std::size_t slot) const {
    if (transition.atEnd && !state_->finishedAt(stateTime_)) return false;
    for (const AnimatorCondition& condition : transition.conditions) {
        const bool* value = conditionSlots_[slot++];
        const bool trigger = condition.type == AnimatorParameterType::Trigger;
        bool holds = false;
        if (value) {
            holds = trigger ? *value : *value == condition.value;
        } else {
            // Without a cached pointer the parameter is looked up by name instead.
            holds = trigger ? parameters_.isTriggerSet(condition.parameter)
                            : parameters_.getBool(condition.parameter) == condition.value;
        }
        if (!holds) return false;
    }
    return true;
}

void Animator::consumeTriggers(const AnimatorTransition& transition) {
    for (const AnimatorCondition& condition : transition.conditions) {
        // Only the triggers of the transition taken are reset; others stay set for later tests.
        if (condition.type == AnimatorParameterType::Trigger) parameters_.resetTrigger(condition.parameter);
    }
}

void Animator::showFrame() {
    if (!attached_ || !state_ || state_->frames.empty()) return;
    const std::size_t frame = state_->frameAt(stateTime_);
    // The sprite is written only when the frame changes, so a sprite set by other code stays until
    // then or until frameShown_ is cleared.
    if (frameShown_ && frame == shownFrame_) return;
    SpriteRenderer* renderer = spriteRenderer();
    // Leaving frameShown_ unset makes the next update look for a renderer again.
    if (!renderer) return;
    renderer->sprite = state_->frames[frame];
    shownFrame_ = frame;
    frameShown_ = true;
}

// Searches again whenever the cached reference is empty, but logs a missing renderer once per
// animator. Reading the state and its first frame for that message relies on showFrame() having
// ruled out a null state and an empty frame list.
SpriteRenderer* Animator::spriteRenderer() {
    if (SpriteRenderer* cached = renderer_.get()) return cached;
    SpriteRenderer* found = gameObject().getComponentInChildren<SpriteRenderer>();
    renderer_ = found;
    if (!found && !reportedNoRenderer_) {
        reportedNoRenderer_ = true;
        Log::error(describeSelf() + ": no SpriteRenderer on the object or its children to show \"" +
                   state_->frames.front() + "\" of state \"" + state_->name + "\"");
    }
    return found;
}

void Animator::checkDeclared(std::string_view name, AnimatorParameterType type) {
    if (!ensureController()) return;
    const std::optional<AnimatorParameterType> declared = loaded_->parameterType(name);
    // An undeclared name gives an empty optional, which never equals a type, so it is reported
    // too. Each name is logged once until adopt() clears the set.
    if (declared == type || reportedParameters_.contains(name)) return;
    reportedParameters_.emplace(name);
    const std::string what = declared ? "declares \"" + std::string(name) + "\" as a " +
                                            std::string(kindName(*declared)) + ", not a " +
                                            std::string(kindName(type))
                                      : "has no " + std::string(kindName(type)) + " \"" + std::string(name) + "\"";
    Log::error(describeSelf() + ": animation controller \"" + controller + "\" " + what);
}

std::string Animator::describeSelf() const { return "Animator on \"" + gameObject().path() + "\""; }

}  // namespace engine
