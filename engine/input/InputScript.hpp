// InputScript.hpp: the text scripts of timed pointer events that drive headless runs and hold recordings.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/input/PointerEvent.hpp"

namespace engine {

struct TimedPointerEvent {
    double time = 0.0;  ///< Seconds of game time since the scene started.
    PointerEvent event;

    bool operator==(const TimedPointerEvent&) const = default;
};

/// A key the player pressed that is not a swipe: "undo" takes back the last hero step, "hint" asks for the next.
struct TimedKey {
    double time = 0.0;
    std::string key;

    bool operator==(const TimedKey&) const = default;
};

/// The key words a script may hold.
inline constexpr std::string_view undoKey = "undo";
inline constexpr std::string_view hintKey = "hint";

struct InputScript {
    std::optional<std::pair<int, int>> screen;  ///< Width and height in pixels, when the script fixes them.
    std::vector<TimedPointerEvent> events;      ///< In non-decreasing time order.
    /// In non-decreasing time order too, and never earlier than the pointer event before them in the file.
    std::vector<TimedKey> keys;

    bool operator==(const InputScript&) const = default;
};

struct InputScriptError {
    std::string message;  ///< "file:line: what", ready to show the player or the shell.
};

/// Reads a script; `fileName` only labels the error messages.
std::variant<InputScript, InputScriptError> parseInputScript(std::string_view text, std::string_view fileName);

/// Reads a script from disk; a missing or unreadable file is an error naming it.
std::variant<InputScript, InputScriptError> loadInputScript(const std::filesystem::path& file);

/// The canonical text of a script: parsing it gives back exactly the same script, bit for bit.
/// The script must hold values the parser accepts (finite, ordered times; pointer ids in range), as recordings do.
std::string writeInputScript(const InputScript& script);

}  // namespace engine
