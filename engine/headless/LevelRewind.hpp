// LevelRewind.hpp: undo and hints in a level: the player's inputs since the level loaded, and the boards they
// settled on, so that the level can be loaded again and replayed to before the last step.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/headless/BoardMove.hpp"
#include "engine/input/InputScript.hpp"

namespace engine {

class World;

/// What a hint asks the solver: the level, and the play so far as an input script from the level's load.
struct HintRequest {
    std::filesystem::path assets;
    std::string scene;
    Vector2 screen;
    InputScript prefix;
    /// Seconds of real time the search may take.
    double seconds = 1.0;
};

/// The next step of a shortest solution from the current board, or none with the reason.
struct HintAnswer {
    std::optional<BoardMove> move;
    std::string reason;
};

/// Asks the solver in a process of its own (the game's scene-wide services are one per process, so a search in
/// the game's process would share them with the level on screen). `solver` is the sixrealms-solve program.
HintAnswer askSolverProcess(const std::filesystem::path& solver, const HintRequest& request);

/// Follows one session frame by frame. Before each frame `beginFrame` notes a scene that was loaded; after it,
/// `endFrame` notes the frame's pointer events and, when the board has settled on a new state, that state.
class LevelRewind {
public:
    /// Pointer events of one level kept for undo and hints: over an hour of a finger on the screen. Past them the
    /// level's history is dropped, and undo is no longer available in that level until it loads again.
    static constexpr std::size_t maximumEvents = std::size_t{1} << 17;

    void beginFrame(const World& world);
    void endFrame(World& world, const std::vector<PointerEvent>& events);

    /// Takes back the last hero step: reloads the level and replays the inputs up to the board before it (at
    /// headless speed, between two frames). Returns the frames replayed, or nothing when there is no step to take
    /// back (at the level's start, or outside a level).
    std::optional<std::int64_t> undo(World& world);
    /// The hint's question for the board on screen; nothing outside a level.
    std::optional<HintRequest> hintRequest(const World& world, const std::filesystem::path& assets) const;

    /// Settled boards noted since the level loaded, the first being its start.
    std::size_t steps() const { return marks_.size(); }
    /// True once the history of the world's level outgrew `maximumEvents` and was dropped.
    bool exhausted(const World& world) const;
    /// Bytes the history holds.
    std::size_t storedBytes() const;

private:
    struct Mark {
        std::uint64_t hash = 0;
        std::size_t events = 0;
        std::int64_t frame = 0;
    };
    struct FrameEvent {
        std::int64_t frame = 0;
        PointerEvent event;
    };

    std::uint64_t loads_ = ~std::uint64_t{0};
    std::string scene_;
    std::int64_t frame_ = 0;
    std::vector<FrameEvent> events_;
    std::vector<Mark> marks_;
    bool exhausted_ = false;
};

}  // namespace engine
