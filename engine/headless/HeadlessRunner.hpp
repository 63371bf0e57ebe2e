// HeadlessRunner.hpp: the command line of the game and the run without a window.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Math.hpp"

namespace engine {

class PreferenceStore;
class World;

struct RunOptions {
    bool headless = false;
    std::string scene;                          // empty: the first scene of the build list
    std::optional<std::filesystem::path> input;
    double seconds = 5.0;
    std::optional<std::string> dump;            // a file path, or "-" for standard output
    std::optional<std::filesystem::path> dataDir;
    std::filesystem::path assets;
    std::optional<std::pair<int, int>> screen;
    bool help = false;
    /// True when --seconds was given: a windowed run then stops at that game time instead of at the window's close.
    bool secondsGiven = false;
    /// Writes the session's timed pointer events here, as an input script that replays it.
    std::optional<std::filesystem::path> record;
    /// Renders the frame at game time `seconds` to this PNG and exits.
    std::optional<std::filesystem::path> screenshot;
    /// Prints frame times and peak memory when the run ends.
    bool profile = false;
    /// The sixrealms-solve program that hints ask (set by the executable: the one beside it).
    std::filesystem::path hintSolver;
    /// Shows a hint's answer on the board: the move, or none. Z, Backspace, U and a controller's Back button
    /// undo in the window; H and its Y button ask for a hint.
    std::function<void(World&, std::optional<Vector2>)> showHint;
    /// A run of the level tools, which play a level over and over: it keeps no undo history, keeps its stored
    /// values in memory only (the data folder is neither read nor written), and asks whether the network is
    /// reachable once, at the start, so that every load of the level gives the same board.
    bool levelTool = false;
    /// Sets the stored values the run starts from, over what the data folder holds, before the first scene loads
    /// (the level tools start each load from the progress of a player who has just reached the level).
    std::function<void(PreferenceStore&)> startingPreferences;
};

struct CommandLineError {
    std::string message;
};

std::variant<RunOptions, CommandLineError> parseCommandLine(const std::vector<std::string>& arguments,
                                                            std::filesystem::path defaultAssets);
std::string usage();

/// Exit statuses of the game.
inline constexpr int exitSuccess = 0;
inline constexpr int exitFailure = 1;
inline constexpr int exitBadInput = 2;

/// Loads the scene, plays the input script for the given game time at 30 frames per second on a simulated clock,
/// then writes the dump. Returns the exit status; messages go to `err`, the dump to `out` when asked for "-".
int runHeadless(const RunOptions& options, std::ostream& out, std::ostream& err);

/// The game time of the frames of every run, headless or windowed, so that recordings replay exactly.
inline constexpr float simulatedFrameSeconds = 1.0f / 30.0f;

}  // namespace engine
