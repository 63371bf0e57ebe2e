// Animator.cpp: parameters of an animation.
#include "engine/view/Animator.hpp"

namespace engine {

void Animator::setBool(std::string_view name, bool value) { bools_[std::string(name)] = value; }

bool Animator::getBool(std::string_view name) const {
    const auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::setTrigger(std::string_view name) {
    triggers_[std::string(name)] = true;
    ++triggerCounts_[std::string(name)];
}

void Animator::resetTrigger(std::string_view name) { triggers_[std::string(name)] = false; }

bool Animator::isTriggerSet(std::string_view name) const {
    const auto it = triggers_.find(name);
    return it != triggers_.end() && it->second;
}

int Animator::triggerCount(std::string_view name) const {
    const auto it = triggerCounts_.find(name);
    return it == triggerCounts_.end() ? 0 : it->second;
}

void Animator::setController(std::string path) { controller = std::move(path); }

}  // namespace engine
