// AnimatorControllerFile.hpp: reads animation controller assets (JSON) and shares one parsed copy per file.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/AssetFiles.hpp"
#include "engine/view/AnimatorController.hpp"

namespace engine {

/// A controller file, e.g. assets/animations/PlayerAnimator.json:
///
///   { "parameters": { "IsMoving": "bool", "IsTurning": "trigger" },
///     "entry": "Idle",
///     "states": [
///       { "name": "Idle", "frames": ["robinHood_idle_0", "robinHood_idle_1"], "frameRate": 6,
///         "transitions": [ { "to": "Run", "when": { "IsMoving": true } } ] },
///       { "name": "Turn", "frames": ["robinHood_turn_0"], "loop": false, "length": 0.15,
///         "transitions": [ { "to": "Idle", "atEnd": true } ] } ],
///     "anyState": [ { "to": "Hit", "when": { "IsHitted": true } } ] }
///
/// "name" (default: the file name without ".json"), "entry" (default: the first state), "anyState", and a
/// state's "frames", "frameRate" (default 12), "length" (default: frames / frameRate), "loop" (default true) and
/// "transitions" may be left out. Any other key is refused, so a misspelt key never goes unnoticed.
class AnimatorControllerFile {
public:
    static constexpr float defaultFrameRate = 12.0f;

    /// On failure returns "path:line:column: what" for syntax errors and "path: place: what" otherwise, where the
    /// place is the key chain, e.g. `states[1].transitions[0].when.IsMovin`. Never throws.
    static std::optional<std::string> parse(std::string_view path, std::string_view text, AnimatorController& out);

    /// Reads and parses the file, or hands back the copy already parsed when the file's text has not changed. nullptr with `error` set when the file is missing or wrong.
    static std::shared_ptr<const AnimatorController> load(const AssetFiles& files, std::string_view path,
                                                          std::string& error);
};

}  // namespace engine
