// BoardRun.hpp: a level played move by move on the simulated clock, for the solver, undo and hints.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

/// What a run sent to the game, in order: a swipe (its press, drag and release), or a single pointer event of a
/// held finger (a steer on the pad, a button held down, their release).
struct PlayedInput {
    /// The game time of the frame the swipe pressed in or the event came in.
    double time = 0.0;
    std::optional<BoardMove> swipe;
    PointerEvent event;
};

/// Loads a scene in a fresh world, replays a prefix of timed pointer events (the player's play so far), and then
/// plays moves. Preferences live in memory only, so nothing stored is touched.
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
    /// settles; Wait runs frames until the board's hash changes (at most `maximumSettleFrames`); Hold presses the
    /// game's hold button and keeps it down, Release lifts it. Where the run stands at a steering point (below),
    /// a direction puts the finger down on the pad that way (or drags it there) and keeps it down, Wait lets the
    /// ride go on, Release lifts the finger; the frames then run to the next steering point or the settled board.
    BoardReading play(BoardMove move);
    /// True where the run stopped in a ride at a new place the held finger steers (`BoardRules::steering`): the
    /// board is busy, yet the player chooses here.
    bool steering() const { return steering_; }
    /// Whether the move is one worth trying where the run stands: no swipe while the button is held, no Hold
    /// without a button, no Release with nothing held, no steer the finger already holds. Wait is offered on a
    /// settled board only when `timed` says so, and always at a steering point.
    bool offers(BoardMove move, bool timed) const;
    /// Whether the move puts a pointer down, as a shipped solution's length counts its presses: a swipe, Hold, and
    /// a steer with the finger up.
    bool presses(BoardMove move) const;
    BoardReading read();
    /// Whether the readings that moves return hold the board's hash (on by default). A replay that only needs to
    /// get back to a board it knows turns it off until its last move: hashing every piece is much of a move's cost.
    void setHashing(bool on) { hashing_ = on; }
    /// The game time since the level's load, the clock a script is timed by.
    double time() const { return sceneTime(frames_); }
    /// True when the last move ran on through moments a piece counted down (`boardCountingDown`), waiting for its
    /// next act or settling a board busy with it: a search that saw them all could have chosen there too.
    bool ranThroughCountdown() const { return ranThroughCountdown_; }
    /// True once the scene the run started in has been left (the level was finished) or stayed stuck.
    bool left() const { return left_; }
    bool stuck() const { return stuck_; }

    GameSession& session() { return session_; }
    /// Everything the moves sent to the game since the load, in order (the prefix not included).
    const std::vector<PlayedInput>& played() const { return played_; }
    /// Runs frames, at most `frames`, until the scene the run started in is left; true when it was.
    bool runUntilLeft(int frames);

private:
    BoardRun() = default;
    void frame(const std::vector<PointerEvent>& live = {});
    /// The game time of a frame counted from the scene's load, the clock the prefix and the swipes are timed by.
    static double sceneTime(std::int64_t frame);
    BoardReading settleFrom(int frames);
    /// The held finger's moves at a steering point, and Hold and Release on a settled board.
    BoardReading steer(BoardMove move);
    BoardReading holdOrRelease(BoardMove move);
    /// Runs a frame with the events, noting them as played.
    void send(const std::vector<PointerEvent>& events);
    /// Reads what the held finger steers now; true when the ride has come to a new place to choose at.
    bool reachedSteeringPoint();

    /// The pointer the run holds down between moves: none, a finger on the pad (during a ride), or the button.
    enum class Held : std::uint8_t { None, Pad, Button };

    GameSession session_;
    std::optional<InputScriptPlayer> prefix_;
    InputScript prefixScript_;
    double prefixEnd_ = 0.0;
    std::string scene_;
    std::int64_t frames_ = 0;
    Vector2 padCentre_;
    bool left_ = false;
    bool stuck_ = false;
    std::vector<PlayedInput> played_;
    Held held_ = Held::None;
    /// Where the held pointer is, and the direction a finger held on the pad points.
    Vector2 heldAt_;
    Vector2 heldDirection_;
    /// What the held finger steered at the last reading (`BoardRules::steering`).
    std::optional<std::uint64_t> steered_;
    bool steering_ = false;
    bool hashing_ = true;
    bool ranThroughCountdown_ = false;
};

}  // namespace engine
