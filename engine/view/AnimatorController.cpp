// AnimatorController.cpp: frame timing and lookups of a loaded animation controller.
#include "engine/view/AnimatorController.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

std::size_t AnimatorState::frameAt(float elapsed) const {
    if (frames.empty() || !(frameRate > 0.0f) || !(elapsed > 0.0f)) return 0;
    // In double, so that no frame rate a file may give overflows into a frame number that is not a number.
    const double framesPlayed = std::floor(static_cast<double>(elapsed) * static_cast<double>(frameRate));
    const double count = static_cast<double>(frames.size());
    if (loop) return static_cast<std::size_t>(std::fmod(framesPlayed, count));
    return static_cast<std::size_t>(std::min(framesPlayed, count - 1.0));
}

std::optional<AnimatorParameterType> AnimatorController::parameterType(std::string_view parameter) const {
    for (const auto& [parameterName, type] : parameters) {
        if (parameterName == parameter) return type;
    }
    return std::nullopt;
}

std::optional<std::size_t> AnimatorController::findState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) return i;
    }
    return std::nullopt;
}

}  // namespace engine
