// SdlFrontEnd.hpp: the windowed game and off-screen screenshots, started by the executable unless --headless.
#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <optional>

#include "engine/core/Math.hpp"
#include "engine/headless/HeadlessRunner.hpp"
#include "engine/sdl/platform/SdlRenderer.hpp"

namespace engine {

class World;

/// What the game adds to the engine's front end: where sprites are, and what the desktop shortcuts do.
struct FrontEndHooks {
    SpritePathLookup spritePath;
    /// Escape: the scene's go-back button.
    std::function<void(World&)> goBack;
    /// R: retry the level.
    std::function<void(World&)> retry;
    /// Where held keys and a controller's directions press, in screen pixels: the centre of the game's swipe
    /// area, or nothing while the scene has none (the directions then press nowhere).
    std::function<std::optional<Vector2>(const World&)> padCentre;
    /// Where the hold key (Space) and a controller's south button press, in screen pixels: the centre of the
    /// game's hold button, or nothing while the scene has none.
    std::function<std::optional<Vector2>(const World&)> holdButtonCentre;
    /// For the profile's time to the first frame.
    std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
};

/// The default window: landscape, like a phone held sideways.
inline constexpr int defaultWindowWidth = 1280;
inline constexpr int defaultWindowHeight = 640;

/// Opens the window and plays until it is closed (or until --seconds of game time, when given). Without a display
/// it prints how to run without one and returns exitFailure. The sound device opens after the first frame is
/// shown, and is left open for the process's exit to close: call this once, at the end of main().
int runWindowed(const RunOptions& options, const FrontEndHooks& hooks, std::ostream& out, std::ostream& err);

/// Runs the scene on the simulated clock to --seconds, draws that frame off screen and writes it as a PNG. Needs no
/// display.
int runScreenshot(const RunOptions& options, const FrontEndHooks& hooks, std::ostream& out, std::ostream& err);

}  // namespace engine
