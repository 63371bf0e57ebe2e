// BoardRun.hpp: a level played move by move on the simulated clock, for the solver, undo and hints.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/headless/BoardMove.hpp"
#include "engine/headless/BoardState.hpp"
#include "engine/headless/GameSession.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/input/InputScriptPlayer.hpp"

namespace engine {

/// A folder of the process's own under the system's temporary folder, removed with everything in it at the end.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& purpose);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// Loads a scene in a fresh world, replays a prefix of timed pointer events (the player's play so far), and then
/// plays moves. Preferences live in a scratch folder that the run never shares, so nothing stored is touched.
class BoardRun {
public:
    /// Frames a move may take before the board counts as stuck; far more than any move of the game.
    static constexpr int maximumSettleFrames = 300;
    /// Screen pixels a solver's swipe drags.
    static constexpr float swipePixels = 200.0f;
    /// Frames between the board settling and the next swipe, and the cycle of frames and physics steps (three
    /// frames of 1/30 s are five steps of 1/50 s) whose start each swipe waits for.
    static constexpr int pauseFrames = 3;
    static constexpr int phaseFrames = 3;
    /// Frames a world may run before a restart opens a fresh one instead (a little over 18 hours of game time).
    static constexpr std::uint64_t restartFrameLimit = 2'000'000;

    /// On failure returns nullptr with the message (naming the scene and the place) in `error`.
    static std::unique_ptr<BoardRun> open(const RunOptions& options, const InputScript& prefix,
                                          const std::filesystem::path& scratchData, std::string& error);

    /// Loads the scene again in the same world, as a retry does (the scene-wide services stay), and starts the
    /// prefix over; false with the message when the scene fails to load.
    bool restart(std::string& error);
    /// Runs frames until the prefix is played and the board is settled (or lost, won or stuck).
    BoardReading settle();
    /// A swipe (press, drag one frame later, release one frame after that) and the frames until the board
    /// settles; Wait runs frames until the board's hash changes (at most `maximumSettleFrames`).
    BoardReading play(BoardMove move);
    BoardReading read();
    /// True once the scene the run started in has been left (the level was finished) or stayed stuck.
    bool left() const { return left_; }
    bool stuck() const { return stuck_; }

    GameSession& session() { return session_; }
    /// The game time of the frame each swipe pressed in, in order.
    const std::vector<double>& swipeTimes() const { return swipeTimes_; }
    /// Runs frames, at most `frames`, until the scene the run started in is left; true when it was.
    bool runUntilLeft(int frames);

private:
    BoardRun() = default;
    void frame(const std::vector<PointerEvent>& live = {});
    /// The game time of a frame counted from the scene's load, the clock the prefix and the swipes are timed by.
    static double sceneTime(std::int64_t frame);
    BoardReading settleFrom(int frames);

    GameSession session_;
    std::optional<InputScriptPlayer> prefix_;
    InputScript prefixScript_;
    double prefixEnd_ = 0.0;
    std::string scene_;
    std::int64_t frames_ = 0;
    Vector2 padCentre_;
    bool left_ = false;
    bool stuck_ = false;
    std::vector<double> swipeTimes_;
};

}  // namespace engine
