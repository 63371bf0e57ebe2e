// GameSession.cpp: setting up a run, stepping it frame by frame, and what it leaves behind.
#include "engine/headless/GameSession.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "engine/ads/AdService.hpp"
#include "engine/assets/SceneLoader.hpp"
#include "engine/core/Log.hpp"
#include "engine/headless/SceneDump.hpp"
#include "engine/localization/LocalizationService.hpp"
#include "engine/platform/NetworkReachability.hpp"
#include "engine/platform/RunServices.hpp"
#include "engine/prefs/PreferenceStore.hpp"

namespace engine {
namespace {

constexpr double nanosecondsPerSecond = 1e9;

std::string firstSceneName(const SceneSource& source) {
    if (source.buildList().empty()) return {};
    return std::filesystem::path(source.buildList().front()).stem().string();
}

bool writeDump(const World& world, const std::string& target, std::ostream& out, std::ostream& err) {
    const std::string text = dumpWorldText(world);
    if (target == "-") {
        out << text;
        out.flush();
        return static_cast<bool>(out);
    }
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
        err << "cannot write the dump to " << target << "\n";
        return false;
    }
    return true;
}

/// A level tool's run is offline or online as the system said at the first such run of the process: every run
/// of the process sees the same network, and the machine's interfaces are listed once, not at each run. A
/// settings file's fixed answer is taken as it stands.
bool levelToolReachable(const NetworkReachability& network) {
    if (!dynamic_cast<const SystemNetworkReachability*>(&network)) return network.reachable();
    static const bool system = network.reachable();
    return system;
}

}  // namespace

std::optional<std::string> GameSession::open(const RunOptions& options, int& status) {
    status = exitBadInput;
    std::optional<InputScript> script;
    if (options.input) {
        auto loaded = loadInputScript(*options.input);
        if (auto* error = std::get_if<InputScriptError>(&loaded)) return error->message;
        script = std::move(std::get<InputScript>(loaded));
    }

    world_ = std::make_unique<World>();
    const std::filesystem::path dataDir = options.dataDir ? *options.dataDir : PreferenceStore::defaultDirectory();
    // A level tool's run starts from the progress it sets and leaves nothing for anyone to read: its store stays
    // in memory (a save would sync a file for nothing at every win the search meets).
    world_->setPreferences(options.levelTool
                               ? std::make_shared<PreferenceStore>(PreferenceStore::MemoryOnly{})
                               : std::make_shared<PreferenceStore>(dataDir / PreferenceStore::fileName));
    if (options.startingPreferences) options.startingPreferences(*world_->preferences());
    // Headless and screenshot runs have no player watching: they open no web page and press no button.
    const bool unattended = options.headless || options.screenshot.has_value();
    // The level tools open the same level over and over: their runs share what is parsed of the assets folder.
    auto loader = options.levelTool ? SceneLoader::shared(options.assets)
                                    : std::make_shared<SceneLoader>(AssetFiles(options.assets));
    // The window still shows a scene whose pieces name files that cannot serve (each piece reports its own);
    // the other runs refuse it.
    loader->setChecksNamedAssets(unattended);
    world_->setSceneSource(loader);
    world_->services() = makeRunServices(std::shared_ptr<const AssetFiles>(loader, &loader->files()),
                                         LocalizationService::systemLanguageFromEnvironment(), unattended);
    // Game time stands still while a full-screen advert shows, and nobody can press its Close button here: it
    // has to close itself, or a run to --seconds would never end. The window hands that button to the player.
    if (AdService* ads = world_->services().ads.get(); ads && unattended) {
        ads->setClosesItself(true);
    }
    if (options.levelTool) {
        rewinds_ = false;
        timesFrames_ = false;
        if (const auto& network = world_->services().network) {
            world_->services().network = std::make_shared<FixedNetworkReachability>(levelToolReachable(*network));
        }
    }
    assets_ = options.assets;
    hintSolver = options.hintSolver;
    showHint = options.showHint;
    const std::string scene = options.scene.empty() ? firstSceneName(*loader) : options.scene;
    if (scene.empty()) return "the build list of " + options.assets.string() + " names no scene";

    if (options.screen) {
        world_->setScreenSize({static_cast<float>(options.screen->first), static_cast<float>(options.screen->second)});
    } else if (script && script->screen) {
        world_->setScreenSize({static_cast<float>(script->screen->first), static_cast<float>(script->screen->second)});
    }
    const Vector2 screen = world_->screenSize();
    records_ = options.record.has_value();
    recording_.screen = std::pair{static_cast<int>(screen.x), static_cast<int>(screen.y)};

    std::string error;
    if (!world_->loadSceneNow(scene, &error)) return error;
    player_.emplace(script ? std::move(*script) : InputScript{});
    status = exitSuccess;
    return std::nullopt;
}

std::int64_t GameSession::frameNanoseconds() const {
    return static_cast<std::int64_t>(std::llround(static_cast<double>(simulatedFrameSeconds) * nanosecondsPerSecond));
}

std::int64_t GameSession::sessionNanoseconds() const {
    return world_->clock().timeNanoseconds() - rewoundNanoseconds_;
}

double GameSession::time() const { return static_cast<double>(sessionNanoseconds()) * 1e-9; }

bool GameSession::reached(double seconds) const {
    return sessionNanoseconds() >= static_cast<std::int64_t>(std::llround(seconds * nanosecondsPerSecond));
}

double GameSession::nextFrameTime() const {
    return static_cast<double>(sessionNanoseconds() + frameNanoseconds()) * 1e-9;
}

void GameSession::applyKey(const std::string& key) {
    if (key == undoKey) {
        if (const std::optional<std::int64_t> frames = rewind_.undo(*world_)) {
            rewoundNanoseconds_ += *frames * frameNanoseconds();
            Log::info("undo: back to the board of frame " + std::to_string(*frames) + " of the level");
        } else if (rewind_.exhausted(*world_)) {
            Log::info("undo: no longer available in this level");
        } else {
            Log::info("undo: nothing to take back");
        }
        return;
    }
    if (key != hintKey) return;
    HintAnswer answer;
    if (const std::optional<HintRequest> request = rewind_.hintRequest(*world_, assets_)) {
        answer = hintSolver.empty() ? HintAnswer{std::nullopt, "no solver to ask"}
                                    : askSolverProcess(hintSolver, *request);
    } else {
        answer.reason = rewind_.exhausted(*world_) ? "the play in this level is too long to replay" : "not in a level";
    }
    Log::info(answer.move ? std::string("hint: ") + boardMoveName(*answer.move) : "no hint: " + answer.reason);
    if (showHint) {
        showHint(*world_, answer.move ? std::optional<Vector2>(boardMoveDirection(*answer.move)) : std::nullopt);
    }
}

void GameSession::step(const std::vector<PointerEvent>& live) {
    const auto started = timesFrames_ ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
    // Events reach the world in the frame whose time covers them, and are recorded with exactly that time.
    const double frameTime = nextFrameTime();
    // Keys act between frames: an undo reloads and replays the level before this frame runs.
    std::vector<std::string> keys = player_->dueKeys(frameTime);
    keys.insert(keys.end(), liveKeys_.begin(), liveKeys_.end());
    liveKeys_.clear();
    for (const std::string& key : keys) {
        if (records_) recording_.keys.push_back({frameTime, key});
        applyKey(key);
    }
    if (rewinds_) rewind_.beginFrame(*world_);
    std::vector<PointerEvent> frameEvents;
    for (const PointerEvent& event : player_->due(frameTime)) {
        world_->queuePointerEvent(event);
        if (records_) recording_.events.push_back({frameTime, event});
        frameEvents.push_back(event);
    }
    for (const PointerEvent& event : live) {
        world_->queuePointerEvent(event);
        if (records_) recording_.events.push_back({frameTime, event});
        frameEvents.push_back(event);
    }
    world_->frame(simulatedFrameSeconds);
    if (rewinds_) rewind_.endFrame(*world_, frameEvents);
    // A key an on-screen button pressed acts now; it is not recorded, as the press that made it is.
    for (const std::string& key : world_->takeRequestedKeys()) applyKey(key);
    ++profile_.frames;
    if (!timesFrames_) return;
    const double spent =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    profile_.totalMilliseconds += spent;
    profile_.slowestMilliseconds = std::max(profile_.slowestMilliseconds, spent);
}

void GameSession::addDrawTime(double milliseconds) { profile_.drawMilliseconds += milliseconds; }

bool GameSession::writeRecording(const std::filesystem::path& file, std::string& error) const {
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream << writeInputScript(recording_);
    stream.close();
    if (!stream) {
        error = "cannot write the recording to " + file.string();
        return false;
    }
    return true;
}

int GameSession::finish(const RunOptions& options, std::ostream& out, std::ostream& err) {
    if (options.record) {
        std::string error;
        if (!writeRecording(*options.record, error)) {
            err << error << "\n";
            return exitFailure;
        }
    }
    if (options.dump && !writeDump(*world_, *options.dump, out, err)) return exitFailure;
    if (PreferenceStore* store = world_->preferences(); store && store->dirty() && !store->save()) return exitFailure;
    return exitSuccess;
}

long GameSession::peakMemoryKiB() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return usage.ru_maxrss;
}

std::string GameSession::profileSummary() const {
    const double frames = profile_.frames > 0 ? static_cast<double>(profile_.frames) : 1.0;
    std::ostringstream text;
    text << std::fixed << std::setprecision(3);
    text << "profile: " << profile_.frames << " frames, game " << profile_.totalMilliseconds / frames
         << " ms per frame (slowest " << profile_.slowestMilliseconds << " ms)";
    if (profile_.drawMilliseconds > 0.0) text << ", drawing " << profile_.drawMilliseconds / frames << " ms per frame";
    text << ", peak memory " << std::setprecision(1) << static_cast<double>(peakMemoryKiB()) / 1024.0 << " MiB\n";
    return text.str();
}

}  // namespace engine
