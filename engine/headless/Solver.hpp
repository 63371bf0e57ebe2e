// Solver.hpp: a breadth-first search over the moves a player can make, on the same simulation the game runs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/headless/BoardRun.hpp"
#include "engine/headless/HeadlessRunner.hpp"
#include "engine/input/InputScript.hpp"

namespace engine {

struct SolveOptions {
    /// The scene, the assets folder and the screen; nothing else of it is used.
    RunOptions run;
    /// Play to replay before the search starts from where it leaves the board (a hint mid-level).
    InputScript prefix;
    /// States the search may explore; 0 is refused.
    std::uint64_t stateBudget = 200000;
    /// Seconds of real time the whole solve may take (both searches, where there are two); none: no limit.
    std::optional<double> secondsBudget;
    /// Explore every state within the budget instead of stopping at the first win (for the difficulty report).
    bool exhaustive = false;
    /// Bring the world back to a state by swiping the other way (checked against the state's hash at every step)
    /// where that is cheaper than a fresh load; off, every state is reached by a replay from the load.
    bool walkBack = true;
    /// A solution of at most this many swipes will do (the lint's shipped length): on a board with timed pieces
    /// the search first counts a wait as a move, which is quicker where a short solution needs few waits, and
    /// searches with waits free only when that finds none short enough.
    std::optional<std::size_t> enoughSwipes;
};

struct SolveResult {
    enum class Status {
        Solved,
        /// The budget ran out first.
        OutOfBudget,
        /// Every state the board can reach was explored and none is won.
        Unsolvable,
        /// The board is lost already (a hint on a dead hero).
        Lost,
        /// The scene could not be loaded or is not a level; `error` names it.
        BadInput,
        /// The board did not replay the same way twice, or the solution found did not finish the level.
        Inconsistent,
        /// The board has pieces whose state the board's hash does not hold yet; `error` names them. Nothing is
        /// said about whether the level can be solved.
        Unmodelled,
    };
    Status status = Status::BadInput;
    std::string error;
    /// The shortest solution found; what it sends to the game is `played` below.
    std::vector<BoardMove> moves;
    /// The solution's length as a shipped one counts it: its presses (swipes, a held button, a finger put down
    /// to steer), waiting, steering with the finger down and letting go free.
    std::size_t swipes() const {
        return static_cast<std::size_t>(std::count_if(played.begin(), played.end(), [](const PlayedInput& input) {
            return input.swipe || input.event.action == PointerAction::Down;
        }));
    }
    /// What the solution sends to the game, in a replay from the scene's load (after the prefix).
    std::vector<PlayedInput> played;
    std::uint64_t explored = 0;
    /// States in which the hero died, and live states from which no exit can be reached any more (counted only
    /// when the whole board was explored).
    std::uint64_t lostStates = 0;
    std::uint64_t deadEnds = 0;
    std::uint64_t liveStates = 0;
    bool complete = false;
    /// Whether some piece is timed (waiting is one of the moves).
    bool timed = false;
    /// Fresh loads of the scene, and moves played to get back to a state by walking back a swipe.
    std::uint64_t reloads = 0;
    std::uint64_t walkBacks = 0;
    /// The search's own bookkeeping per explored state, beyond the set of seen states.
    std::size_t bytesPerState = 0;
    /// The screen the moves were played on.
    Vector2 screen;
};

SolveResult solve(const SolveOptions& options);

/// The solution as an input script in the shipped `.solution` form: one swipe line per move, each at a time that
/// falls in the frame the solver pressed in.
std::string solutionScript(const SolveResult& result, const std::string& scene);

}  // namespace engine
