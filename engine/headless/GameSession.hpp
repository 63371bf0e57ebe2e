// GameSession.hpp: one run of a scene on the simulated clock, shared by the headless runner and the window.
#pragma once

#include <chrono>
#include <functional>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/headless/HeadlessRunner.hpp"
#include "engine/headless/LevelRewind.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/input/InputScriptPlayer.hpp"
#include "engine/scene/World.hpp"

namespace engine {

/// Every frame is `simulatedFrameSeconds` of game time, whatever the wall clock did, and pointer events enter the
/// world at the start of a frame and are recorded with that frame's time. So a recording, played back by the
/// headless runner, puts every event into the same frame and the run ends in the same state.
class GameSession {
public:
    struct Profile {
        std::uint64_t frames = 0;
        double totalMilliseconds = 0.0;
        double slowestMilliseconds = 0.0;
        /// The frame time, split into the game's own work and the drawing (measured by the window).
        double drawMilliseconds = 0.0;
    };

    /// Reads the input script, sets up preferences and the scene source, and loads the first scene. On failure
    /// returns the message to show (naming the file and the place) with the exit status in `status`.
    std::optional<std::string> open(const RunOptions& options, int& status);

    World& world() { return *world_; }
    const World& world() const { return *world_; }
    /// Game time of the last frame run.
    double time() const;
    /// True once the run's --seconds of game time have passed.
    bool reached(double seconds) const;
    /// The game time the next frame will have: events queued now are recorded with it.
    double nextFrameTime() const;

    /// Runs one frame: the script's events that are due and the live ones, in that order, then the world.
    void step(const std::vector<PointerEvent>& live = {});

    /// A key for the next frame ("undo" or "hint", as input scripts spell them); it is recorded with that frame.
    void pressKey(std::string key) { liveKeys_.push_back(std::move(key)); }
    /// The sixrealms-solve program hints ask; empty: hints answer "no hint".
    std::filesystem::path hintSolver;
    /// Shows a hint's answer (the interface's finger points the way); the answer is logged either way.
    std::function<void(World&, std::optional<Vector2>)> showHint;
    const LevelRewind& rewind() const { return rewind_; }

    /// The events of the run so far; kept only when the run was asked to --record, so a long run without it
    /// keeps nothing.
    const InputScript& recording() const { return recording_; }
    /// Writes the recording as an input script; false with a message naming the file when it cannot.
    bool writeRecording(const std::filesystem::path& file, std::string& error) const;
    /// Writes the dump (when asked for) and the preferences; returns the exit status.
    int finish(const RunOptions& options, std::ostream& out, std::ostream& err);

    void addDrawTime(double milliseconds);
    const Profile& profile() const { return profile_; }
    /// Frames, mean and slowest frame time, peak memory: one short block for the terminal.
    std::string profileSummary() const;
    /// Peak resident memory of the process in KiB, 0 where the system cannot tell.
    static long peakMemoryKiB();

private:
    std::int64_t frameNanoseconds() const;
    /// The world's clock, less the frames an undo replayed: the session's own time, which never jumps.
    std::int64_t sessionNanoseconds() const;
    void applyKey(const std::string& key);

    std::unique_ptr<World> world_;
    std::optional<InputScriptPlayer> player_;
    InputScript recording_;
    bool records_ = false;
    Profile profile_;
    LevelRewind rewind_;
    /// Off for the level tools' runs (RunOptions::levelTool): no undo history.
    bool rewinds_ = true;
    /// Off for the level tools' runs too: their frames are counted, not timed (no one reads their profile).
    bool timesFrames_ = true;
    std::vector<std::string> liveKeys_;
    std::filesystem::path assets_;
    std::int64_t rewoundNanoseconds_ = 0;
};

}  // namespace engine
