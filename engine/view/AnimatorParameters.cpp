// AnimatorParameters.cpp: parameter storage and its dump form.
#include "engine/view/AnimatorParameters.hpp"

#include "engine/scene/ReadOnlyField.hpp"

namespace engine {

// Keeps an animation's parameters in three maps keyed by name: bools, trigger states and trigger
// fire counts. Setters create a missing entry, while getters report false or 0 for an unknown name
// without adding one. The slot lookups hand out addresses of map values, which later insertions do
// not move, so a caller can keep reading through them and see each new value.
void AnimatorParameters::setBool(std::string_view name, bool value) { bools_[std::string(name)] = value; }

bool AnimatorParameters::getBool(std::string_view name) const {
    const auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void AnimatorParameters::setTrigger(std::string_view name) {
    triggers_[std::string(name)] = true;
    // Counts calls, not changes: firing twice before the trigger is cleared leaves one set trigger
    // and a count of 2.
    ++triggerCounts_[std::string(name)];
}

// Clears the state but leaves the fire count alone.
void AnimatorParameters::resetTrigger(std::string_view name) { triggers_[std::string(name)] = false; }

bool AnimatorParameters::isTriggerSet(std::string_view name) const {
    const auto it = triggers_.find(name);
    return it != triggers_.end() && it->second;
}

const bool* AnimatorParameters::boolSlot(std::string_view name) const {
    const auto it = bools_.find(name);
    return it == bools_.end() ? nullptr : &it->second;
}

const bool* AnimatorParameters::triggerSlot(std::string_view name) const {
    const auto it = triggers_.find(name);
    return it == triggers_.end() ? nullptr : &it->second;
}

int AnimatorParameters::triggerCount(std::string_view name) const {
    const auto it = triggerCounts_.find(name);
    return it == triggerCounts_.end() ? 0 : it->second;
}

// An existing entry keeps its value, so a bool set to true before its declaration stays true.
void AnimatorParameters::declareBool(std::string_view name) { bools_.try_emplace(std::string(name), false); }

void AnimatorParameters::declareTrigger(std::string_view name) {
    triggers_.try_emplace(std::string(name), false);
    triggerCounts_.try_emplace(std::string(name), 0);
}

Json AnimatorParameters::toJson() const {
    Json bools = Json::object();
    for (const auto& [name, value] : bools_) bools[name] = value;
    Json triggers = Json::object();
    for (const auto& [name, set] : triggers_) triggers[name] = set;
    Json counts = Json::object();
    for (const auto& [name, count] : triggerCounts_) counts[name] = count;
    Json out;
    out["bools"] = std::move(bools);
    out["triggers"] = std::move(triggers);
    out["triggerCounts"] = std::move(counts);
    return out;
}

std::optional<std::string> FieldCodec<AnimatorParameters>::read(const Json& /*v*/, AnimatorParameters& /*out*/,
                                                                LoadContext& /*context*/) {
    // Returns the message whatever the input and leaves the parameters untouched.
    return std::string(readOnlyFieldMessage);
}

}  // namespace engine
