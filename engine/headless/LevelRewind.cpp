// LevelRewind.cpp: noting the settled boards of a level, replaying to one of them, and asking for a hint.
#include "engine/headless/LevelRewind.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "engine/core/Log.hpp"
#include "engine/headless/BoardState.hpp"
#include "engine/headless/HeadlessRunner.hpp"
#include "engine/scene/World.hpp"

// Remembers a level's pointer events and the boards they settled on, and returns to an earlier
// board by loading the scene again and feeding the same events to the same frames. beginFrame
// starts a fresh history when the world's load count changes, endFrame extends it, and undo and
// hintRequest work from it; they refuse when the count no longer matches loads_. askSolverProcess
// stands apart: it passes a request to a child process through a temporary file and reads the
// answer from a pipe.
extern char** environ;

namespace engine {
namespace {

namespace fs = std::filesystem;

// Rounded once to whole nanoseconds, so that frame times are exact multiples and gather no drift:
// the float 1/30 gives 33333335 ns, and frame 30 falls at 1.00000005 s.
std::int64_t frameNanoseconds() {
    return static_cast<std::int64_t>(std::llround(static_cast<double>(simulatedFrameSeconds) * 1e9));
}

/// The game time of a scene's frame, counted from its load, as a run from that load gives it.
double frameTime(std::int64_t frame) { return static_cast<double>(frame * frameNanoseconds()) * 1e-9; }

std::optional<BoardMove> moveNamed(const std::string& word) {
    for (int m = 0; m < boardMoveCount; ++m) {
        if (word == boardMoveName(static_cast<BoardMove>(m))) return static_cast<BoardMove>(m);
    }
    return std::nullopt;
}

}  // namespace

void LevelRewind::beginFrame(const World& world) {
    // loads_ starts with all bits set, a count no run reaches, so the first call begins a history
    // too.
    if (world.sceneLoads() == loads_) return;
    loads_ = world.sceneLoads();
    scene_ = world.activeSceneName();
    frame_ = 0;
    events_.clear();
    marks_.clear();
    exhausted_ = false;
}

bool LevelRewind::exhausted(const World& world) const { return exhausted_ && world.sceneLoads() == loads_; }

// Counts capacity rather than size, since reserved memory is held as well.
std::size_t LevelRewind::storedBytes() const {
    return events_.capacity() * sizeof(FrameEvent) + marks_.capacity() * sizeof(Mark) + scene_.capacity();
}

void LevelRewind::endFrame(World& world, const std::vector<PointerEvent>& events) {
    // Frames count from 1 after a load, which is where the replay loop in undo starts.
    ++frame_;
    if (exhausted_) return;
    // Tested before anything is added, so events_ never passes the limit of 131072: with 131071
    // held, one more event fits and two drop the history.
    if (events_.size() + events.size() > maximumEvents || marks_.size() >= maximumEvents) {
        exhausted_ = true;
        // Swapping with an empty vector releases the memory, where clear() would keep the
        // capacity.
        std::vector<FrameEvent>().swap(events_);
        std::vector<Mark>().swap(marks_);
        Log::info("undo: no longer available in " + scene_ + ": its play is too long to replay");
        return;
    }
    for (const PointerEvent& event : events) events_.push_back({frame_, event});
    if (world.sceneLoads() != loads_) return;  // the next frame begins a new scene
    const BoardReading reading = readBoard(world, frame_);
    if (!reading.board || reading.busy || reading.lost || reading.won) return;
    // Compared with the last mark only: going from board A to B and back to A gives three marks,
    // and each step can be taken back.
    if (!marks_.empty() && marks_.back().hash == reading.hash) return;
    // The mark holds the first frame on which the board was read as settled, and how many events
    // led there; undo replays exactly that much.
    marks_.push_back({reading.hash, events_.size(), frame_});
}

std::optional<std::int64_t> LevelRewind::undo(World& world) {
    if (world.sceneLoads() != loads_ || marks_.empty()) return std::nullopt;
    const BoardReading now = readBoard(world, frame_);
    // On the last settled board, the step before it is taken back; in the middle of a step, that step.
    if (now.hash == marks_.back().hash && !now.busy) {
        if (marks_.size() < 2) return std::nullopt;
        marks_.pop_back();
    }
    const Mark target = marks_.back();
    std::string error;
    if (!world.loadSceneNow(scene_, &error)) {
        Log::error("undo: " + error);
        return std::nullopt;
    }
    std::size_t next = 0;
    for (std::int64_t f = 1; f <= target.frame; ++f) {
        // Events lie in frame order, so one index passes over them once, and each is queued before
        // the frame that first received it. Frames without events still run, because the board
        // needs them to settle.
        for (; next < target.events && events_[next].frame == f; ++next) world.queuePointerEvent(events_[next].event);
        world.frame(simulatedFrameSeconds);
    }
    // The replayed presses of on-screen buttons asked for their undo or hint when the player made them; not again.
    world.takeRequestedKeys();
    // Takes over the count raised by the reload; otherwise the next beginFrame would see a new
    // scene and wipe the history.
    loads_ = world.sceneLoads();
    // Events after the target belong to the play taken back, and must not turn up in a later undo
    // or hint.
    events_.resize(target.events);
    frame_ = target.frame;
    return target.frame;
}

std::optional<HintRequest> LevelRewind::hintRequest(const World& world, const fs::path& assets) const {
    if (world.sceneLoads() != loads_ || marks_.empty()) return std::nullopt;
    HintRequest request;
    request.assets = assets;
    request.scene = scene_;
    request.screen = world.screenSize();
    request.prefix.screen = std::pair{static_cast<int>(request.screen.x), static_cast<int>(request.screen.y)};
    // All events go in, including those since the last mark, with frame numbers turned into the
    // script's seconds.
    for (const FrameEvent& e : events_) request.prefix.events.push_back({frameTime(e.frame), e.event});
    return request;
}

HintAnswer askSolverProcess(const fs::path& solver, const HintRequest& request) {
    const fs::path prefix = fs::temp_directory_path() / ("sixrealms-hint-" + std::to_string(::getpid()) + ".txt");
    // The temporary stream closes at the end of this statement, so the script is written out
    // before the solver starts.
    std::ofstream(prefix, std::ios::binary | std::ios::trunc) << writeInputScript(request.prefix);
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {std::nullopt, "no pipe to the solver"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", request.seconds);
    std::vector<std::string> args{solver.string(), "--scene", request.scene, "--assets", request.assets.string(),
                                  "--prefix", prefix.string(), "--seconds", seconds, "--first"};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must stay unchanged until the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, solver.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string answer;
    if (spawned == 0) {
        std::array<char, 256> buffer{};
        // Ends when no process holds the write end any more, which is why the parent closed its
        // own copy first. Reading comes before waitpid, so a child with a long answer cannot block
        // on a full pipe.
        for (ssize_t n = 0; (n = ::read(pipeEnds[0], buffer.data(), buffer.size())) > 0;) {
            answer.append(buffer.data(), static_cast<std::size_t>(n));
        }
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    ::close(pipeEnds[0]);
    std::error_code ignored;
    fs::remove(prefix, ignored);
    // Reported only now, after the pipe and the script file have been cleared away.
    if (spawned != 0) return {std::nullopt, "cannot start " + solver.string()};
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == ' ')) answer.pop_back();
    // Text that is not exactly a move's name is handed back as the reason for having no move.
    if (const std::optional<BoardMove> move = moveNamed(answer)) return {move, {}};
    return {std::nullopt, answer.empty() ? "the solver gave no answer" : answer};
}

}  // namespace engine
