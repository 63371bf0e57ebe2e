// Solver.cpp: the search. States are boards told apart by their hash; the world is brought to a state either by
// walking back swipes from where it stands (checked against the hash at each step) or by loading the scene afresh
// and replaying the state's moves.
#include "engine/headless/Solver.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <cmath>
#include <cstdio>
#include <unordered_map>


namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t noChild = -1;
/// What a fresh load costs, counted in moves: the scene's load and the hero's entrance take about as long.
constexpr int reloadCostInMoves = 8;
/// Frames a finished level may take to leave its scene (its closing transition).
constexpr int leaveFrames = 120;
/// Game time past the shipped solution's last line that a bounded search still expands states in: the solver's
/// moves fall on other frames than a hand-written script's.
constexpr double horizonMargin = 2.0;

/// The game time of one cycle of frames, the unit in which a state keeps its time.
constexpr double cycleSeconds = boardCycleFrames * static_cast<double>(simulatedFrameSeconds);

/// A game time in whole cycles of frames, as a state keeps it.
std::uint16_t cyclesOf(double seconds) {
    const double cycles = std::floor(seconds / cycleSeconds + 1e-6);
    return static_cast<std::uint16_t>(std::clamp(cycles, 0.0, 65535.0));
}

/// A state as the search keeps it: 48 bytes.
struct Node {
    std::uint64_t hash = 0;
    std::uint32_t parent = 0;
    std::uint16_t depth = 0;
    /// The swipes on the way here: waiting is free.
    std::uint16_t swipes = 0;
    /// The game time of the state's reading, in cycles of frames since the level's load (at most 65535).
    std::uint16_t cycles = 0;
    /// The fewest swipes the game says the board still needs (0 where it cannot tell, or the board is over).
    std::uint8_t swipesLeft = 0;
    /// The move that led here, as its `BoardMove` number (`move()`).
    std::uint8_t moveNumber : 3 = static_cast<std::uint8_t>(BoardMove::Wait);
    /// Some piece of the board acts as time passes here: waiting is a move worth trying.
    std::uint8_t timed : 1 = 0;
    /// Won, lost or stuck (`wonFlag`, …); 0 for a state the search goes on from.
    std::uint8_t flags : 3 = 0;
    std::array<std::int32_t, boardMoveCount> child = [] {
        std::array<std::int32_t, boardMoveCount> none{};
        none.fill(noChild);
        return none;
    }();

    BoardMove move() const { return static_cast<BoardMove>(moveNumber); }
    void setMove(BoardMove move) { moveNumber = static_cast<std::uint8_t>(move) & 7u; }
};
static_assert(boardMoveCount <= 8, "a node keeps its move in three bits");
static_assert(sizeof(Node) <= 48, "a node's size is part of the solver's memory per state");

constexpr std::uint8_t wonFlag = 1;
constexpr std::uint8_t lostFlag = 2;
constexpr std::uint8_t stuckFlag = 4;

class Search {
public:
    /// `started`: when the solve began, which the seconds budget counts from (one budget for both searches).
    Search(const SolveOptions& options, SolveResult& result, const fs::path& scratch, bool waitsFree,
           std::chrono::steady_clock::time_point started)
        : options_(options), result_(result), scratch_(scratch), waitsFree_(waitsFree), started_(started) {}

    void run();

private:
    bool reload(std::uint32_t target);
    bool walk(std::uint32_t target);
    bool reach(std::uint32_t target);
    std::vector<BoardMove> pathTo(std::uint32_t node) const;
    std::uint32_t commonAncestor(std::uint32_t a, std::uint32_t b) const;
    bool outOfTime() const;
    void expand(std::uint32_t index, bool& solved, std::uint32_t& winner);

    /// The moves worth trying from the state `index`, where the world stands, Wait last: the state it leads to is
    /// the next to expand (waiting is free), and the world then stands on it already.
    std::vector<BoardMove> movesHere(std::uint32_t index) const;
    /// Whether the search is bounded by a time (`enoughSeconds`), and whether that bound leaves the state out.
    bool bounded() const;
    bool pastHorizon(std::uint32_t index) const;
    void countDeadEnds();
    void verify(std::uint32_t winner);
    void inconsistent(const std::string& what);
    std::uint8_t swipesLeft() const;
    /// The state cannot finish within the swipes that will do: it is not explored.
    bool tooFar(const Node& node);

    const SolveOptions& options_;
    SolveResult& result_;
    const fs::path& scratch_;
    /// A wait costs no swipe; off, it counts as one (a plain breadth-first search).
    const bool waitsFree_;
    std::unique_ptr<BoardRun> board_;
    /// The node the world stands on, or none when it is lost, won or unknown.
    std::optional<std::uint32_t> at_;
    /// In blocks, so that growing never leaves half a copy unused.
    std::deque<Node> nodes_;
    std::unordered_map<std::uint64_t, std::uint32_t> seen_;
    /// The states to expand, fewest swipes first: a wait's state goes in front, a swipe's at the back.
    std::deque<std::uint32_t> open_;
    std::vector<bool> expanded_;
    const std::chrono::steady_clock::time_point started_;
    bool failed_ = false;
    /// Something was left unsearched, so the search is not complete: a state or move left out by the bounds
    /// (`enoughSwipes`, `enoughSeconds`), a state too far from the exit for the swipes that will do, or the
    /// moments a move ran through while a piece counted down.
    bool leftOut_ = false;
};

std::uint8_t Search::swipesLeft() const {
    if (!options_.enoughSwipes || !boardRules().swipesLeft) return 0;
    const std::optional<int> left = boardRules().swipesLeft(board_->session().world());
    return static_cast<std::uint8_t>(std::clamp(left.value_or(0), 0, 255));
}

bool Search::tooFar(const Node& node) {
    // Where the game tells nothing, no state is left aside: a longer solution is still worth reporting.
    if (!options_.enoughSwipes || node.swipesLeft == 0) return false;
    if (node.swipes + node.swipesLeft <= *options_.enoughSwipes) return false;
    leftOut_ = true;
    return true;
}

bool Search::outOfTime() const {
    if (!options_.secondsBudget) return false;
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    return spent > *options_.secondsBudget;
}

void Search::inconsistent(const std::string& what) {
    failed_ = true;
    result_.status = SolveResult::Status::Inconsistent;
    result_.error = options_.run.scene + ": " + what;
}

std::vector<BoardMove> Search::pathTo(std::uint32_t node) const {
    std::vector<BoardMove> moves(nodes_[node].depth);
    for (std::uint32_t n = node; n != 0; n = nodes_[n].parent) moves[nodes_[n].depth - 1u] = nodes_[n].move();
    return moves;
}

std::uint32_t Search::commonAncestor(std::uint32_t a, std::uint32_t b) const {
    while (nodes_[a].depth > nodes_[b].depth) a = nodes_[a].parent;
    while (nodes_[b].depth > nodes_[a].depth) b = nodes_[b].parent;
    while (a != b) {
        a = nodes_[a].parent;
        b = nodes_[b].parent;
    }
    return a;
}

bool Search::reload(std::uint32_t target) {
    std::string error;
    ++result_.reloads;
    // The level loads again in the same world, as the game's retry does; where that fails, in a fresh one. The old
    // world goes first: the game's scene-wide services are one per process, and a world still standing would keep
    // them.
    if (!board_ || !board_->restart(error)) {
        board_.reset();
        board_ = BoardRun::open(options_.run, options_.prefix, scratch_, error);
    }
    if (!board_) {
        result_.status = SolveResult::Status::BadInput;
        result_.error = error;
        failed_ = true;
        return false;
    }
    BoardReading reading = board_->settle();
    if (!nodes_.empty() && reading.hash != nodes_[0].hash) {
        inconsistent("the level does not load into the same board twice");
        return false;
    }
    // The boards on the way are known: only where the moves end is the board hashed and compared.
    const std::vector<BoardMove> path = pathTo(target);
    board_->setHashing(false);
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i + 1 == path.size()) board_->setHashing(true);
        reading = board_->play(path[i]);
    }
    board_->setHashing(true);
    if (reading.hash != nodes_[target].hash) {
        inconsistent("the same moves from the level's load lead to different boards");
        return false;
    }
    at_ = target;
    return true;
}

bool Search::walk(std::uint32_t target) {
    const std::uint32_t from = *at_;
    const std::uint32_t ancestor = commonAncestor(from, target);
    for (std::uint32_t n = from; n != ancestor; n = nodes_[n].parent) {
        const std::optional<BoardMove> back = oppositeMove(nodes_[n].move());
        at_.reset();
        if (!back) return false;
        ++result_.walkBacks;
        const BoardReading reading = board_->play(*back);
        if (reading.hash != nodes_[nodes_[n].parent].hash || reading.won || reading.lost || board_->stuck()) {
            return false;
        }
    }
    at_ = ancestor;
    const std::vector<BoardMove> all = pathTo(target);
    std::uint32_t n = ancestor;
    for (std::size_t i = nodes_[ancestor].depth; i < all.size(); ++i) {
        const BoardMove move = all[i];
        n = static_cast<std::uint32_t>(nodes_[n].child[static_cast<std::size_t>(move)]);
        at_.reset();
        ++result_.walkBacks;
        const BoardReading reading = board_->play(move);
        if (reading.hash != nodes_[n].hash || reading.won || reading.lost || board_->stuck()) return false;
        at_ = n;
    }
    return true;
}

bool Search::reach(std::uint32_t target) {
    if (at_ == target) return true;
    // Walking back is exact only where the clock is no part of the board; a timed board always reloads.
    if (at_ && !nodes_[*at_].timed && !nodes_[target].timed && options_.walkBack) {
        const std::uint32_t ancestor = commonAncestor(*at_, target);
        const int steps = (nodes_[*at_].depth - nodes_[ancestor].depth) + (nodes_[target].depth - nodes_[ancestor].depth);
        if (steps <= nodes_[target].depth + reloadCostInMoves && walk(target)) return true;
    }
    return reload(target);
}

std::vector<BoardMove> Search::movesHere(std::uint32_t index) const {
    std::vector<BoardMove> moves;
    for (int m = 0; m < boardMoveCount; ++m) {
        const auto move = static_cast<BoardMove>(m);
        if (move != BoardMove::Wait && board_->offers(move, nodes_[index].timed)) moves.push_back(move);
    }
    if (board_->offers(BoardMove::Wait, nodes_[index].timed)) moves.push_back(BoardMove::Wait);
    return moves;
}

bool Search::bounded() const {
    return options_.enoughSeconds && options_.enoughSwipes && waitsFree_ && result_.timed;
}

bool Search::pastHorizon(std::uint32_t index) const {
    if (!bounded()) return false;
    const double seconds = nodes_[index].cycles * cycleSeconds;
    return seconds > *options_.enoughSeconds + horizonMargin;
}

void Search::expand(std::uint32_t index, bool& solved, std::uint32_t& winner) {
    if (!reach(index)) return;
    // What the state offers, and which moves press, are read once, where the world stands on it.
    const std::vector<BoardMove> moves = movesHere(index);
    std::array<bool, boardMoveCount> presses{};
    for (const BoardMove move : moves) presses[static_cast<std::size_t>(move)] = board_->presses(move);
    const bool steering = board_->steering();
    // Looking for a solution of at most enough presses, a state that has them all only waits.
    const bool pressesLeft = !waitsFree_ || !options_.enoughSwipes || nodes_[index].swipes < *options_.enoughSwipes;
    for (const BoardMove move : moves) {
        if (failed_) return;
        if (nodes_.size() >= options_.stateBudget || outOfTime()) return;
        const auto m = static_cast<std::size_t>(move);
        if (presses[m] && !pressesLeft) {
            leftOut_ = true;
            continue;
        }
        if (!reach(index)) return;
        // A move costs a swipe when it presses; a wait on a settled board costs one too unless waits are free, or
        // it only let a piece count down to its next act (there was no moment to choose).
        const bool waitCosts = move == BoardMove::Wait && !waitsFree_ && !steering;
        const BoardReading reading = board_->play(move);
        if (board_->ranThroughCountdown()) leftOut_ = true;
        const bool costs = presses[m] || (waitCosts && !board_->ranThroughCountdown());
        const bool stuck = board_->stuck();
        if (reading.hash == nodes_[index].hash && !reading.won && !reading.lost && !stuck) continue;  // no change
        at_.reset();
        const auto found = seen_.find(reading.hash);
        std::uint32_t child = 0;
        const auto swipes = static_cast<std::uint16_t>(nodes_[index].swipes + (costs ? 1 : 0));
        const std::uint16_t cycles = cyclesOf(board_->time());
        if (found != seen_.end()) {
            child = found->second;
            // The same board at an earlier time matters where the search stops at a time (`enoughSeconds`).
            const bool earlier =
                bounded() && swipes == nodes_[child].swipes && cycles < nodes_[child].cycles && !expanded_[child];
            if (swipes < nodes_[child].swipes || earlier) {
                // Reached by waiting where a swipe had reached it first, or sooner: not expanded yet, it takes
                // this way.
                Node& node = nodes_[child];
                node.parent = index;
                node.depth = static_cast<std::uint16_t>(nodes_[index].depth + 1);
                node.swipes = swipes;
                node.setMove(move);
                node.cycles = cycles;
                if (tooFar(node)) {
                    // Still too far for the swipes that will do: left aside, as when it was first met.
                } else if (costs) {
                    open_.push_back(child);
                } else {
                    open_.push_front(child);
                }
                if ((node.flags & wonFlag) != 0 && swipes < nodes_[winner].swipes) winner = child;
            }
        } else {
            child = static_cast<std::uint32_t>(nodes_.size());
            Node node;
            node.hash = reading.hash;
            node.parent = index;
            node.depth = static_cast<std::uint16_t>(nodes_[index].depth + 1);
            node.swipes = swipes;
            node.setMove(move);
            node.flags = static_cast<std::uint8_t>((reading.won ? wonFlag : 0) | (reading.lost ? lostFlag : 0) |
                                                   (stuck ? stuckFlag : 0));
            // A board may start still and come to act with time later (a button held, a piece set going).
            node.timed = reading.timed;
            result_.timed = result_.timed || reading.timed;
            node.cycles = cycles;
            if (node.flags == 0) node.swipesLeft = swipesLeft();
            nodes_.push_back(node);
            expanded_.push_back(false);
            seen_.emplace(reading.hash, child);
            if (tooFar(node)) {
                // Kept as seen, so that it is not met again as new; explored only if reached by fewer swipes.
            } else if (!costs) {
                open_.push_front(child);
            } else {
                open_.push_back(child);
            }
            if (reading.won && (!solved || swipes < nodes_[winner].swipes)) {
                solved = true;
                winner = child;
            }
        }
        nodes_[index].child[m] = static_cast<std::int32_t>(child);
        if (nodes_[child].flags == 0) at_ = child;
        // A win by as few swipes as this state's is a shortest one.
        if (solved && !options_.exhaustive && nodes_[winner].swipes <= nodes_[index].swipes) return;
    }
}

void Search::countDeadEnds() {
    // A state reaches an exit when it is won or one of its moves leads to a state that does; repeat until nothing
    // changes. One bit per state: no list of the moves into each state is kept.
    std::vector<bool> reaches(nodes_.size(), false);
    for (std::uint32_t n = 0; n < nodes_.size(); ++n) reaches[n] = (nodes_[n].flags & wonFlag) != 0;
    for (bool changed = true; changed;) {
        changed = false;
        for (std::uint32_t n = static_cast<std::uint32_t>(nodes_.size()); n-- > 0;) {
            if (reaches[n]) continue;
            for (const std::int32_t c : nodes_[n].child) {
                if (c != noChild && reaches[static_cast<std::size_t>(c)]) {
                    reaches[n] = true;
                    changed = true;
                    break;
                }
            }
        }
    }
    for (std::uint32_t n = 0; n < nodes_.size(); ++n) {
        if (nodes_[n].flags != 0) continue;
        ++result_.liveStates;
        if (!reaches[n]) ++result_.deadEnds;
    }
}

void Search::verify(std::uint32_t winner) {
    // The solution is played once more from a fresh load, exactly as a script would play it.
    std::string error;
    std::unique_ptr<BoardRun> replay = BoardRun::open(options_.run, options_.prefix, scratch_, error);
    if (!replay) {
        inconsistent(error);
        return;
    }
    replay->settle();
    const std::vector<BoardMove> moves = pathTo(winner);
    for (const BoardMove move : moves) replay->play(move);
    if (!replay->runUntilLeft(leaveFrames)) {
        inconsistent("the solution found does not finish the level when replayed; a piece's state is missing "
                     "from the board's hash");
        return;
    }
    result_.moves = moves;
    result_.played = replay->played();
    result_.screen = replay->session().world().screenSize();
}

void Search::run() {
    std::string error;
    board_ = BoardRun::open(options_.run, options_.prefix, scratch_, error);
    ++result_.reloads;
    if (!board_) {
        result_.status = SolveResult::Status::BadInput;
        result_.error = error;
        return;
    }
    const BoardReading root = board_->settle();
    if (const auto& unmodelled = boardRules().unmodelled) {
        const std::vector<std::string> pieces = unmodelled(board_->session().world());
        if (!pieces.empty()) {
            result_.status = SolveResult::Status::Unmodelled;
            result_.error = options_.run.scene + ": this board has pieces the solver does not model yet: ";
            for (std::size_t i = 0; i < pieces.size(); ++i) result_.error += (i ? ", " : "") + pieces[i];
            result_.explored = 0;
            return;
        }
    }
    result_.timed = root.timed;
    Node first;
    first.hash = root.hash;
    first.flags = static_cast<std::uint8_t>((root.won ? wonFlag : 0) | (root.lost ? lostFlag : 0));
    first.timed = root.timed;
    first.cycles = cyclesOf(board_->time());
    nodes_.push_back(first);
    expanded_.push_back(false);
    seen_.emplace(root.hash, 0);
    at_ = 0u;
    if (root.lost) {
        result_.status = SolveResult::Status::Lost;
        result_.explored = 1;
        return;
    }
    bool solved = root.won;
    std::uint32_t winner = 0;
    // Breadth-first by swipes, waits free (a shipped solution is timed swipes): the first win taken from the
    // queue's front side is a shortest one. Without timed pieces there is no wait and the queue is plain.
    open_.push_back(0);
    while (!open_.empty() && !failed_) {
        const std::uint32_t next = open_.front();
        if (solved && !options_.exhaustive && nodes_[winner].swipes <= nodes_[next].swipes) break;
        if (nodes_.size() >= options_.stateBudget || outOfTime()) break;
        open_.pop_front();
        if (nodes_[next].flags != 0 || expanded_[next]) continue;
        if (pastHorizon(next)) {
            leftOut_ = true;
            continue;
        }
        expanded_[next] = true;
        expand(next, solved, winner);
    }
    result_.explored = nodes_.size();
    for (const Node& node : nodes_) {
        if (node.flags & lostFlag) ++result_.lostStates;
    }
    // The blocks of states (the last one part full) and the bit per state of the dead-end count.
    constexpr std::size_t block = 512;
    const std::size_t used = nodes_.size() * sizeof(Node);
    const std::size_t held = (used + block - 1) / block * block + 2 * (nodes_.size() / 8 + 1);
    result_.bytesPerState = held / std::max<std::size_t>(nodes_.size(), 1);
    if (failed_) return;
    // Complete when every state was expanded (the last ones may be terminal) and the bounds left none out.
    result_.complete = !leftOut_;
    for (std::uint32_t n = 0; n < nodes_.size(); ++n) {
        if (nodes_[n].flags == 0 && !expanded_[n]) result_.complete = false;
    }
    if (result_.complete) countDeadEnds();
    board_.reset();
    if (solved) {
        result_.status = SolveResult::Status::Solved;
        verify(winner);
        return;
    }
    result_.status = result_.complete ? SolveResult::Status::Unsolvable : SolveResult::Status::OutOfBudget;
}

std::string formatTime(double seconds) {
    // Whole milliseconds, rounded down: never later than the frame the solver pressed in, and never as early
    // as the frame before it (a frame is 33 ms).
    const double millis = std::floor(seconds * 1000.0 + 1e-6);
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", millis / 1000.0);
    return text;
}

/// A screen position as a script writes it: whole pixels without a fraction, else to a thousandth.
std::string formatPixels(float pixels) {
    char text[32];
    if (pixels == std::floor(pixels)) {
        std::snprintf(text, sizeof text, "%d", static_cast<int>(pixels));
    } else {
        std::snprintf(text, sizeof text, "%.3f", static_cast<double>(pixels));
    }
    return text;
}

}  // namespace

SolveResult solve(const SolveOptions& options) {
    SolveResult result;
    if (options.stateBudget == 0) {
        result.error = options.run.scene + ": a budget of 0 states explores nothing";
        return result;
    }
    const ScratchFolder scratch("solve");
    const auto started = std::chrono::steady_clock::now();
    if (options.enoughSwipes) {
        Search quick(options, result, scratch.path(), false, started);
        quick.run();
        if (!result.timed || (result.status == SolveResult::Status::Solved && result.swipes() <= *options.enoughSwipes)) {
            return result;
        }
        const std::uint64_t explored = result.explored;
        result = SolveResult{};
        Search search(options, result, scratch.path(), true, started);
        search.run();
        result.explored += explored;
        return result;
    }
    Search search(options, result, scratch.path(), true, started);
    search.run();
    return result;
}

std::string solutionScript(const SolveResult& result, const std::string& scene) {
    const int width = static_cast<int>(result.screen.x);
    const int height = static_cast<int>(result.screen.y);
    std::string text = "# Six Realms input script\n# " + scene + ": a shortest solution, " +
                       std::to_string(result.swipes()) + " moves (sixrealms-solve, " +
                       std::to_string(result.explored) + " states)\n";
    text += "screen " + std::to_string(width) + " " + std::to_string(height) + "\n";
    const std::string centre = std::to_string(width / 2) + " " + std::to_string(height / 2);
    constexpr std::array<const char*, 3> actions{"down", "move", "up"};
    for (const PlayedInput& input : result.played) {
        if (input.swipe) {
            text += formatTime(input.time) + " swipe " + centre + " " + boardMoveName(*input.swipe) + " " +
                    std::to_string(static_cast<int>(BoardRun::swipePixels)) + "\n";
        } else {
            text += formatTime(input.time) + " " + actions[static_cast<std::size_t>(input.event.action)] + " " +
                    formatPixels(input.event.position.x) + " " + formatPixels(input.event.position.y) + "\n";
        }
    }
    return text;
}

}  // namespace engine
