// DisplayProblem.hpp: why the window found no display, in the words a player can act on.
#pragma once

#include <string>

namespace engine {

/// Said when the desktop library fell back to drawing nowhere: the display named by DISPLAY (or
/// WAYLAND_DISPLAY) cannot be opened when one is named, and there is none when neither is set. Either variable
/// may be null or empty.
std::string noDisplayReason(const char* x11Display, const char* waylandDisplay);

}  // namespace engine
