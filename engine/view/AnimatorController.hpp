// AnimatorController.hpp: an animation controller asset: named parameters, states with sprite frames, transitions.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Bool, Trigger };

/// "IsMoving is true", "IsTurning is set". A trigger condition always waits for the trigger to be set.
struct AnimatorCondition {
    std::string parameter;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    bool value = true;
};

/// Taken when every condition holds and, if `atEnd`, the state has played its whole clip once.
struct AnimatorTransition {
    std::size_t target = 0;
    std::vector<AnimatorCondition> conditions;
    bool atEnd = false;
};

/// A clip of sprite frames shown one after another at `frameRate` frames per second; a state without frames
/// leaves the sprite alone and only lasts `length` seconds.
struct AnimatorState {
    std::string name;
    std::vector<std::string> frames;
    float frameRate = 0.0f;
    float length = 0.0f;
    bool loop = true;
    std::vector<AnimatorTransition> transitions;

    /// The frame shown `elapsed` seconds after the state was entered (0 without frames).
    std::size_t frameAt(float elapsed) const;
    bool finishedAt(float elapsed) const { return elapsed >= length; }
};

/// Immutable once loaded; animators share one copy per file.
class AnimatorController {
public:
    /// The asset name, e.g. "OgreAnimator": the file name without its folder and extension unless the file names
    /// itself.
    std::string name;
    /// The asset path it was read from, e.g. "animations/PlayerAnimator.json".
    std::string path;
    std::vector<std::pair<std::string, AnimatorParameterType>> parameters;
    std::vector<AnimatorState> states;
    /// Checked before the current state's own transitions, from whatever state the animation is in.
    std::vector<AnimatorTransition> anyStateTransitions;
    std::size_t entryState = 0;

    std::optional<AnimatorParameterType> parameterType(std::string_view parameter) const;
    std::optional<std::size_t> findState(std::string_view stateName) const;
};

}  // namespace engine
