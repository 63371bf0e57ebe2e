// PreferenceFormat.hpp: turns stored preference values into the text of the preference file and back.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

/// One stored value; the alternative held is the type the game stored it with.
using PreferenceValue = std::variant<int, float, std::string>;
/// Sorted by key so the file comes out in the same order every time, which keeps it easy to read and diff.
using PreferenceValues = std::map<std::string, PreferenceValue, std::less<>>;

/// The preference file is JSON, one value per line, each tagged with its type:
///
///     {
///       "version": 1,
///       "values": {
///         "AudioSourceVolume": {"float": 0.5},
///         "CurrentLevel": {"int": 3},
///         "selected-locale": {"string": "fr"}
///       }
///     }
///
/// Floats are written with the fewest digits that read back as the very same float, so every finite float
/// (subnormals and -0.0 included) survives bit for bit. JSON has no infinities or NaN, so those are written as
/// the strings "inf", "-inf" and "nan"; a NaN reads back as the standard quiet NaN (its sign and payload are
/// not kept). Hand-edited whole numbers are accepted for floats. Members other than "version" and "values" are
/// ignored on reading. Anything else that does not fit this shape makes the whole file unreadable.
class PreferenceFormat {
public:
    static constexpr int currentVersion = 1;

    /// Fills `values` from the file text; on failure returns false with `error` saying where and why.
    static bool parse(std::string_view text, PreferenceValues& values, std::string& error);
    /// Keys and strings must be valid UTF-8 (see isValidUtf8); the store never holds anything else.
    static std::string serialise(const PreferenceValues& values);

    /// The JSON number (or string, for inf and NaN) written for a float.
    static std::string formatFloat(float value);
    /// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF, no truncated sequences.
    static bool isValidUtf8(std::string_view text);
    /// A quoted, escaped copy safe to put in a log line, with each invalid UTF-8 byte shown as U+FFFD.
    static std::string quoteForLog(std::string_view text);
};

}  // namespace engine
