// BoardState.hpp: what the level tools know of a board: a canonical hash of its pieces, and whether it is settled,
// lost or won. The game fills it in; the engine only combines what the pieces say.
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"

namespace engine {

class PreferenceStore;
class World;

/// Order-sensitive 64-bit hash of a board's values. Floats are hashed by value (0 and -0 alike), so the same
/// board always gives the same number in every run.
class BoardHash {
public:
    void add(std::uint64_t value) { state_ = mix(state_ ^ mix(value + 0x9e3779b97f4a7c15ULL)); }
    void add(bool value) { add(static_cast<std::uint64_t>(value ? 1 : 2)); }
    void add(int value) { add(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))); }
    void add(float value) {
        if (value == 0.0f) value = 0.0f;  // -0 is 0
        add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(value)));
    }
    void add(Vector2 value) {
        add(value.x);
        add(value.y);
    }
    void add(Vector3 value) {
        add(value.x);
        add(value.y);
        add(value.z);
    }
    void add(std::string_view text);
    std::uint64_t value() const { return mix(state_); }

private:
    /// The finaliser of splitmix64: every bit of the input reaches every bit of the output.
    static std::uint64_t mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    std::uint64_t state_ = 0x9e3779b97f4a7c15ULL;
};

/// Frames in the cycle of frames and physics steps: three frames of 1/30 s are five steps of 1/50 s. The level
/// tools press their swipes at the start of a cycle.
inline constexpr int boardCycleFrames = 3;

/// A second base of a component whose state belongs to the board: its position is not enough to tell two boards
/// apart (a switch's colour, a royal's recording, an enemy's heading). The level tools find every such component
/// of the scene each time they read the board.
///
/// Time. A piece is *timed* (`boardTimed`) when it acts on its own as time passes — a runner that walks, a spike
/// that comes out, a skeleton that scans its row: on a board with a timed piece, waiting is a move worth trying.
/// A timed piece says when it acts next by adding its *phase* to its hash: the stage of its routine and the game
/// time since that stage began (whole frames, or the physics time it counts itself), never the clock itself, so
/// that the board comes back to the same state when the piece comes back to the same point of its round. Such a
/// piece returns true from `boardPhased`. While every timed piece of a board does, the reading holds only the
/// frame's place in the cycle above besides; while one does not, the game time since the load is hashed whole and
/// every moment is a new board (exact, but the search then never closes on waiting).
class BoardStatePart {
public:
    virtual ~BoardStatePart() = default;
    /// Adds the piece's own state. Positions of the pieces the game's board rules already cover need not repeat.
    virtual void addBoardState(BoardHash& hash) const = 0;
    /// True while the piece is in the middle of something (a move, a fall, a switch): the board is read again on
    /// a later frame. A timed piece that is never still is not busy: it is timed.
    virtual bool boardBusy() const { return false; }
    /// True while the piece acts on its own as time passes (see above).
    virtual bool boardTimed() const { return false; }
    /// True when the piece's hash holds its phase (see above); asked only of timed pieces.
    virtual bool boardPhased() const { return false; }
    /// True while the piece, timed, only counts down to its next act (a recording that fills up as time passes):
    /// the board changes every frame, yet a player waiting has nothing to choose before the piece acts, so a Wait
    /// runs on until it does. The moments in between are not searched.
    virtual bool boardCountingDown() const { return false; }
};

/// What the game says about a board as a whole. Each rule may be empty: the board is then never busy, lost or won
/// by that rule.
struct BoardRules {
    /// True when the scene is a board a player solves (a level); the level tools refuse other scenes.
    std::function<bool(const World&)> isBoard;
    /// Adds the positions and states of the pieces the game knows of.
    std::function<void(const World&, BoardHash&)> describe;
    std::function<bool(const World&)> busy;
    /// The board can no longer be won: the hero is dead.
    std::function<bool(const World&)> lost;
    /// The board is won: the level's exit is reached.
    std::function<bool(const World&)> won;
    /// Fills an empty store with the progress of a player who has just reached the named level (a level of a
    /// region not reached yet shows no exit), before the level is loaded with it.
    std::function<void(const std::string& scene, PreferenceStore&)> progress;
    /// The kinds of piece on the board whose state the board's hash does not hold yet (each named once, in the
    /// players' words); the level tools search no such board, as they could not tell its states apart.
    std::function<std::vector<std::string>(const World&)> unmodelled;
    /// While the board is busy, what a finger held on the pad still steers (a car bound for a crossing, where the
    /// finger's direction picks the way): nothing when nothing rides that a finger steers (a finger the level tools
    /// hold is then lifted); 0 while something rides with no choice ahead; otherwise a value of its own for each
    /// place ahead where the finger's direction counts, the same until that place is passed. The level tools stop
    /// the ride once at each new value to choose how the finger is held.
    std::function<std::optional<std::uint64_t>(const World&)> steering;
    /// The screen position of a button a player holds down for a while (and lets go of), while the scene has one
    /// that is active; whether it is held belongs to the board's hash.
    std::function<std::optional<Vector2>(const World&)> holdButton;
    /// At least how many more swipes the hero needs to reach the exit from this board, where the game can tell (a
    /// bound never above the truth); the level tools, asked for a solution of at most so many swipes, leave the
    /// boards that cannot make it unexplored.
    std::function<std::optional<int>(const World&)> swipesLeft;
};

/// The rules the game set at start-up (empty rules until then).
const BoardRules& boardRules();
void setBoardRules(BoardRules rules);

struct BoardReading {
    std::uint64_t hash = 0;
    bool board = false;
    bool busy = false;
    bool lost = false;
    bool won = false;
    /// Some piece is timed: waiting is a move worth trying.
    bool timed = false;
    /// Some timed piece does not hash its phase: the game time is part of the hash.
    bool clocked = false;
    /// Some timed piece only counts down to its next act (`BoardStatePart::boardCountingDown`).
    bool countingDown = false;
};

/// Reads the board of the world's scene now. When every timed piece hashes its phase, the frame's place in the
/// cycle (`frameOfScene` modulo boardCycleFrames) is hashed too; when some timed piece does not, the game time
/// (whole frames since the load) is; with no timed piece, two boards that differ only in the clock are the same.
BoardReading readBoard(const World& world, std::int64_t frameOfScene);
/// The same reading without the hash (left 0) and without `board` (left false): whether the board is busy, lost,
/// won or timed, for the frames
/// that only wait for the board to settle.
BoardReading readBoardStatus(const World& world);

}  // namespace engine
