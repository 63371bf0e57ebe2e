// BoardRun.cpp: opening a level for the level tools and playing the moves a player can make on it.
#include "engine/headless/BoardRun.hpp"

#include <array>
#include <cmath>

#include <unistd.h>

#include "engine/prefs/PreferenceStore.hpp"
#include "engine/scene/World.hpp"

namespace engine {
namespace {

constexpr std::array<const char*, boardMoveCount> moveNames{"up", "down", "left", "right", "wait", "hold", "release"};

/// Every load starts from the progress the game sets for the level, whatever an earlier run stored.
void startProgress(const std::string& scene, PreferenceStore& store) {
    store.deleteAll();
    if (boardRules().progress) boardRules().progress(scene, store);
}

}  // namespace

double BoardRun::sceneTime(std::int64_t frame) {
    // As a session started with the scene counts its frames' times: whole nanoseconds per frame.
    const auto frameNanoseconds =
        static_cast<std::int64_t>(std::llround(static_cast<double>(simulatedFrameSeconds) * 1e9));
    return static_cast<double>(frame * frameNanoseconds) * 1e-9;
}

ScratchFolder::ScratchFolder(const std::string& purpose) {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("sixrealms-" + purpose + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::error_code ignored;
    std::filesystem::create_directories(path_, ignored);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

const char* boardMoveName(BoardMove move) { return moveNames[static_cast<std::size_t>(move)]; }

Vector2 boardMoveDirection(BoardMove move) {
    switch (move) {
        case BoardMove::Up: return Vector2::up();
        case BoardMove::Down: return Vector2::down();
        case BoardMove::Left: return Vector2::left();
        case BoardMove::Right: return Vector2::right();
        case BoardMove::Wait:
        case BoardMove::Hold:
        case BoardMove::Release: break;
    }
    return Vector2::zero();
}

std::optional<BoardMove> oppositeMove(BoardMove move) {
    switch (move) {
        case BoardMove::Up: return BoardMove::Down;
        case BoardMove::Down: return BoardMove::Up;
        case BoardMove::Left: return BoardMove::Right;
        case BoardMove::Right: return BoardMove::Left;
        case BoardMove::Wait:
        case BoardMove::Hold:
        case BoardMove::Release: break;
    }
    return std::nullopt;
}

std::unique_ptr<BoardRun> BoardRun::open(const RunOptions& options, const InputScript& prefix,
                                         const std::filesystem::path& scratchData, std::string& error) {
    std::unique_ptr<BoardRun> run(new BoardRun());
    RunOptions own = options;
    own.headless = true;
    own.levelTool = true;
    own.input.reset();
    own.dataDir = scratchData;
    own.dump.reset();
    own.record.reset();
    own.screenshot.reset();
    if (!own.screen && prefix.screen) own.screen = prefix.screen;
    if (!own.scene.empty()) {
        own.startingPreferences = [scene = own.scene](PreferenceStore& store) { startProgress(scene, store); };
    }
    int status = exitSuccess;
    if (auto failure = run->session_.open(own, status)) {
        error = *failure;
        return nullptr;
    }
    run->scene_ = run->session_.world().activeSceneName();
    if (!boardRules().isBoard || !boardRules().isBoard(run->session_.world())) {
        error = run->scene_ + ": the scene is not a level (it has no hero and no exit)";
        return nullptr;
    }
    const Vector2 screen = run->session_.world().screenSize();
    run->padCentre_ = {screen.x * 0.5f, screen.y * 0.5f};
    if (!prefix.events.empty()) run->prefixEnd_ = prefix.events.back().time;
    run->prefixScript_ = prefix;
    run->prefix_.emplace(prefix);
    return run;
}

bool BoardRun::restart(std::string& error) {
    // Frames of 1/30 s gain 5 ns on the physics steps each cycle: hours of game time after the first load the steps
    // would fall on other frames, so the level then opens in a fresh world.
    if (session_.world().clock().frameCount() >= restartFrameLimit) {
        error = scene_ + ": the world has run too long to load the level in it again";
        return false;
    }
    // The level loads at the start of a cycle of frames and physics steps, as the first load did: its timed
    // pieces then meet the same steps on every load.
    // A pointer still held in the old load is lifted first: the new load starts with none down.
    if (held_ != Held::None) session_.step({PointerEvent{PointerAction::Up, heldAt_}});
    while (session_.world().clock().frameCount() % boardCycleFrames != 0) session_.step({});
    if (PreferenceStore* store = session_.world().preferences()) startProgress(scene_, *store);
    if (!session_.world().loadSceneNow(scene_, &error)) return false;
    prefix_.emplace(prefixScript_);
    frames_ = 0;
    left_ = false;
    stuck_ = false;
    played_.clear();
    held_ = Held::None;
    steered_.reset();
    steering_ = false;
    return true;
}

void BoardRun::frame(const std::vector<PointerEvent>& live) {
    std::vector<PointerEvent> events = prefix_->due(sceneTime(frames_ + 1));
    events.insert(events.end(), live.begin(), live.end());
    session_.step(events);
    ++frames_;
    if (session_.world().activeSceneName() != scene_) left_ = true;
}

BoardReading BoardRun::read() {
    BoardReading reading = readBoard(session_.world(), frames_);
    if (left_) reading.won = true;
    return reading;
}

void BoardRun::send(const std::vector<PointerEvent>& events) {
    for (const PointerEvent& event : events) played_.push_back({sceneTime(frames_ + 1), std::nullopt, event});
    frame(events);
}

bool BoardRun::reachedSteeringPoint() {
    const auto& rule = boardRules().steering;
    const std::optional<std::uint64_t> now = rule ? rule(session_.world()) : std::nullopt;
    const bool reached = now && *now != 0 && now != steered_;
    steered_ = now;
    return reached;
}

BoardReading BoardRun::settleFrom(int frames) {
    steering_ = false;
    // Frame by frame only whether the board is still busy is asked; the hash of where it settles is read once.
    BoardReading status = readBoardStatus(session_.world());
    for (int i = frames; i < maximumSettleFrames; ++i) {
        if (left_ || status.won || status.lost) break;
        ranThroughCountdown_ = ranThroughCountdown_ || (status.busy && status.countingDown);
        const bool prefixPlayed = prefix_->finished() || sceneTime(frames_) > prefixEnd_;
        const bool steeringPoint = reachedSteeringPoint();
        // A board with timed pieces is read at the start of a cycle only, where every swipe presses.
        if (!status.busy && prefixPlayed && (!status.timed || frames_ % boardCycleFrames == 0)) break;
        if (steeringPoint && prefixPlayed) {
            // Mid-ride, the pieces' point in the cycle of frames and steps is part of the board.
            steering_ = true;
            BoardReading reading = read();
            BoardHash hash;
            hash.add(reading.hash);
            hash.add(static_cast<std::uint64_t>(frames_ % boardCycleFrames));
            reading.hash = hash.value();
            return reading;
        }
        // A finger held on the pad lifts once nothing rides that it steers.
        if (held_ == Held::Pad && !steered_) {
            held_ = Held::None;
            send({PointerEvent{PointerAction::Up, heldAt_}});
        } else {
            frame();
        }
        status = readBoardStatus(session_.world());
    }
    BoardReading reading = hashing_ ? read() : readBoardStatus(session_.world());
    if (left_) reading.won = true;
    if (!left_ && !reading.won && !reading.lost && reading.busy) stuck_ = true;
    return reading;
}

BoardReading BoardRun::settle() {
    // The prefix may be long (a player's whole play): it is played to its end first.
    while (!prefix_->finished() && !left_) frame();
    return settleFrom(0);
}

bool BoardRun::offers(BoardMove move, bool timed) const {
    switch (move) {
        case BoardMove::Up:
        case BoardMove::Down:
        case BoardMove::Left:
        case BoardMove::Right:
            if (steering_) return held_ != Held::Pad || boardMoveDirection(move) != heldDirection_;
            return held_ == Held::None;
        case BoardMove::Wait: return steering_ || timed;
        case BoardMove::Hold:
            return !steering_ && held_ == Held::None && boardRules().holdButton &&
                   boardRules().holdButton(session_.world()).has_value();
        case BoardMove::Release: return steering_ ? held_ == Held::Pad : held_ == Held::Button;
    }
    return false;
}

bool BoardRun::presses(BoardMove move) const {
    switch (move) {
        case BoardMove::Up:
        case BoardMove::Down:
        case BoardMove::Left:
        case BoardMove::Right: return !steering_ || held_ == Held::None;
        case BoardMove::Hold: return true;
        case BoardMove::Wait:
        case BoardMove::Release: break;
    }
    return false;
}

BoardReading BoardRun::steer(BoardMove move) {
    steering_ = false;
    if (move == BoardMove::Wait) return settleFrom(0);
    if (move == BoardMove::Release) {
        held_ = Held::None;
        send({PointerEvent{PointerAction::Up, heldAt_}});
        return settleFrom(1);
    }
    // The finger goes down (or back to the pad's centre) and out the steer's way in one frame, so that the pad
    // reads no other direction in between; it always lies the same way from the centre for the same direction.
    const Vector2 direction = boardMoveDirection(move);
    const Vector2 to = padCentre_ + direction * swipePixels;
    const PointerAction first = held_ == Held::None ? PointerAction::Down : PointerAction::Move;
    held_ = Held::Pad;
    heldAt_ = to;
    heldDirection_ = direction;
    send({PointerEvent{first, padCentre_}, PointerEvent{PointerAction::Move, to}});
    return settleFrom(1);
}

BoardReading BoardRun::holdOrRelease(BoardMove move) {
    // As a swipe does, the press or the lift comes a short pause after the board settled, at a cycle's start.
    for (int i = 0; i < pauseFrames || frames_ % phaseFrames != 0; ++i) frame();
    if (move == BoardMove::Hold) {
        const std::optional<Vector2> at = boardRules().holdButton ? boardRules().holdButton(session_.world())
                                                                  : std::nullopt;
        if (!at) return settleFrom(pauseFrames);
        held_ = Held::Button;
        heldAt_ = *at;
        send({PointerEvent{PointerAction::Down, heldAt_}});
    } else {
        held_ = Held::None;
        send({PointerEvent{PointerAction::Up, heldAt_}});
    }
    return settleFrom(1);
}

BoardReading BoardRun::play(BoardMove move) {
    ranThroughCountdown_ = false;
    if (steering_) return steer(move);
    if (move == BoardMove::Hold || move == BoardMove::Release) return holdOrRelease(move);
    if (move == BoardMove::Wait) {
        // On a timed board the frame's place in the cycle is part of the hash: the first frame changes it. A piece
        // that only counts down to its next act is waited out below.
        const BoardReading start = readBoardStatus(session_.world());
        if (start.timed && !start.countingDown) {
            frame();
            return settleFrom(0);
        }
        const std::uint64_t before = read().hash;
        for (int i = 0; i < maximumSettleFrames; ++i) {
            frame();
            // Frame by frame the status is enough; the hash is read once nothing only counts down.
            const BoardReading status = readBoardStatus(session_.world());
            if (left_ || status.won || status.lost) return settleFrom(i);
            // A piece counting down to its next act: nothing to choose before it acts.
            if (status.countingDown) {
                ranThroughCountdown_ = true;
                continue;
            }
            if (read().hash != before) return settleFrom(i);
        }
        stuck_ = true;
        return read();
    }
    // Every swipe presses at the same point of the physics steps' cycle, a short pause after the board settled,
    // so that a move plays the same whatever route led to its board.
    for (int i = 0; i < pauseFrames || frames_ % phaseFrames != 0; ++i) frame();
    const Vector2 drag = boardMoveDirection(move) * swipePixels;
    played_.push_back({sceneTime(frames_ + 1), move, PointerEvent{PointerAction::Down, padCentre_}});
    frame({PointerEvent{PointerAction::Down, padCentre_}});
    frame({PointerEvent{PointerAction::Move, padCentre_ + drag}});
    frame({PointerEvent{PointerAction::Up, padCentre_ + drag}});
    return settleFrom(3);
}

bool BoardRun::runUntilLeft(int frames) {
    for (int i = 0; i < frames && !left_; ++i) frame();
    return left_;
}

}  // namespace engine
