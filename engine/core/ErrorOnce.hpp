// ErrorOnce.hpp: an error line a piece logs only the first time, so a part missing from its scene is said once.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace engine {

/// The one way the game logs an error once. A piece that finds part of its scene missing (a label, a service, a
/// sprite) would otherwise say so at every check; it keeps one of these and logs through it.
class ErrorOnce {
public:
    /// Logs the line at error level unless this object logged the same line before; true when it was logged.
    bool operator()(const std::string& line);
    /// For a line that carries a changing value (a sprite name, a screen's aspect ratio): logs it unless this
    /// object logged a line of the same kind before; true when it was logged.
    bool operator()(std::string_view kind, const std::string& line);

private:
    std::set<std::string, std::less<>> logged_;
    std::set<std::string, std::less<>> kinds_;
};

}  // namespace engine
