// DisplayProblem.cpp: naming the display that could not be opened.
#include "engine/sdl/DisplayProblem.hpp"

#include "engine/core/Log.hpp"

namespace engine {

// Builds one sentence from the first display name that is set. DISPLAY is checked before
// WAYLAND_DISPLAY, so when both are set only DISPLAY is reported. A null or empty value counts as
// not set.
std::string noDisplayReason(const char* x11Display, const char* waylandDisplay) {
    const auto named = [](const char* value) { return value != nullptr && *value != '\0'; };
    if (named(x11Display)) {
        return "the display DISPLAY=" + quotedForLog(x11Display) + " cannot be opened (no display server answers there)";
    }
    if (named(waylandDisplay)) {
        return "the display WAYLAND_DISPLAY=" + quotedForLog(waylandDisplay) +
               " cannot be opened (no display server answers there)";
    }
    return "there is no display (DISPLAY and WAYLAND_DISPLAY are not set)";
}

}  // namespace engine
