// monkey.cpp: the soak runner: plays shipped scenes headless with seeded random input and watches the heap.
//
//   sixrealms-monkey [--seed N] [--steps TOTAL | --frames F] [--scene NAME]... [--shard K/N]
//                    [--warm-up F] [--heap-limit-kib K] [--record DIR] [--dump DIR] [--assets DIR]
//
// Every scene of the build list (or the --scene ones) starts from a fresh install and gets F frames of input from
// its own seed, derived from the run's seed and the scene's name, so the line "replay:" it prints reruns one scene
// alone exactly. --steps spreads at least TOTAL physics steps over the whole build list. Once a minute of game time
// the run goes back to its scene if play has left it. The heap, measured after the warm-up frames, must not grow
// by more than the limit (1 MiB) for the rest of the scene's run.
#include <charconv>
#include <cstddef>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define SIXREALMS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SIXREALMS_ASAN 1
#endif
#endif
#if SIXREALMS_ASAN
// The address sanitizer's allocator counts what it hands out (g++ ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif
#include <unistd.h>

#include "Scripts/GameComponents.hpp"
#include "engine/EngineComponents.hpp"
#include "engine/assets/SceneLoader.hpp"
#include "engine/core/Log.hpp"
#include "engine/headless/GameSession.hpp"
#include "engine/headless/SceneDump.hpp"
#include "engine/input/MonkeyInput.hpp"
#include "engine/scene/Clock.hpp"

namespace {

namespace fs = std::filesystem;

constexpr double kFramesPerStep = 3.0 / 5.0;  // 30 frames and 50 physics steps a second
constexpr long long kStepNanoseconds = 20'000'000;
constexpr int kHeapSampleFrames = 250;
/// Play soon leaves most scenes (a button, a won level); once a minute the soak goes back to the scene it plays.
constexpr long long kReturnFrames = 1800;
constexpr long long kMostFramesPerStep = 4;  // a run whose clock an advert stops for good still ends
constexpr std::size_t kShownLogErrors = 5;

struct Options {
    std::uint64_t seed = 0;
    bool seedGiven = false;
    std::optional<long long> steps;
    long long frames = 3000;
    std::optional<long long> warmUp;
    std::vector<std::string> scenes;
    int shard = 0;
    int shards = 1;
    long long heapLimitKiB = 1024;
    std::optional<fs::path> record;
    std::optional<fs::path> dump;
    fs::path assets = SIXREALMS_ASSET_DIR;
};

template <typename T>
bool parseNumber(const std::string& text, T& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

std::optional<std::string> parse(const std::vector<std::string>& arguments, Options& options) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (i + 1 >= arguments.size()) return option + " needs a value";
        const std::string& value = arguments[++i];
        bool ok = true;
        if (option == "--seed") {
            ok = parseNumber(value, options.seed);
            options.seedGiven = true;
        } else if (option == "--steps") {
            long long steps = 0;
            ok = parseNumber(value, steps) && steps > 0;
            options.steps = steps;
        } else if (option == "--frames") {
            ok = parseNumber(value, options.frames) && options.frames > 0;
        } else if (option == "--warm-up") {
            long long frames = 0;
            ok = parseNumber(value, frames) && frames >= 0;
            options.warmUp = frames;
        } else if (option == "--scene") {
            options.scenes.push_back(value);
        } else if (option == "--shard") {
            const std::size_t slash = value.find('/');
            ok = slash != std::string::npos && parseNumber(value.substr(0, slash), options.shard) &&
                 parseNumber(value.substr(slash + 1), options.shards) && options.shards > 0 && options.shard >= 0 &&
                 options.shard < options.shards;
        } else if (option == "--heap-limit-kib") {
            ok = parseNumber(value, options.heapLimitKiB) && options.heapLimitKiB >= 0;
        } else if (option == "--record") {
            options.record = value;
        } else if (option == "--dump") {
            options.dump = value;
        } else if (option == "--assets") {
            options.assets = value;
        } else {
            return "unknown option " + option;
        }
        if (!ok) return "bad value for " + option + ": " + value;
    }
    return std::nullopt;
}

/// Bytes the program holds on the heap right now (the sanitizer's allocator keeps its own count).
long long heapBytes() {
#if SIXREALMS_ASAN
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<long long>(mallinfo2().uordblks);
#endif
}

double mebibytes(long long bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

/// The session keeps its events for --record; that store is not what the soak watches, so it is left out of the
/// heap it measures.
long long recordingBytes(const engine::GameSession& session) {
    return static_cast<long long>(session.recording().events.capacity() * sizeof(engine::TimedPointerEvent));
}

struct SceneResult {
    bool ok = true;
    long long steps = 0;
    long long events = 0;
    long long returns = 0;
};

/// Plays `frames` frames, or with `steps` set, frames until that many physics steps have run (an advert stops the
/// clock, so the two differ).
SceneResult playScene(const Options& options, const std::string& scene, long long frames,
                      std::optional<long long> steps, long long warmUp, const fs::path& scratch) {
    SceneResult result;
    const std::uint64_t seed = engine::MonkeyInput::seedFor(options.seed, scene);
    std::cout << "monkey: " << scene << ": playing "
              << (steps ? std::to_string(*steps) + " physics steps" : std::to_string(frames) + " frames")
              << " (replay: sixrealms-monkey --seed " << options.seed
              << (options.steps ? " --steps " + std::to_string(*options.steps) : " --frames " + std::to_string(frames))
              << " --scene " << scene << ")" << std::endl;

    const fs::path data = scratch / scene;
    fs::remove_all(data);
    engine::RunOptions run;
    run.headless = true;
    run.scene = scene;
    run.assets = options.assets;
    run.dataDir = data;
    engine::GameSession session;
    int status = 0;
    if (auto error = session.open(run, status)) {
        std::cout << "monkey: FAIL " << scene << ": the scene does not start: " << *error << std::endl;
        result.ok = false;
        return result;
    }
    engine::MonkeyInput monkey(seed, session.world().screenSize());
    long long baseline = 0;
    long long highest = 0;
    const auto stepsRun = [&] { return session.world().clock().timeNanoseconds() / kStepNanoseconds; };
    const long long lastFrame = steps ? kMostFramesPerStep * *steps : frames;
    for (long long frame = 0; steps ? stepsRun() < *steps && frame < lastFrame : frame < frames; ++frame) {
        const std::vector<engine::PointerEvent> events = monkey.nextFrame();
        result.events += static_cast<long long>(events.size());
        session.step(events);
        if ((frame + 1) % kReturnFrames == 0 && session.world().activeSceneName() != scene) {
            ++result.returns;
            std::string error;
            if (!session.world().loadSceneNow(scene, &error)) {
                std::cout << "monkey: FAIL " << scene << ": it does not load again: " << error << std::endl;
                result.ok = false;
                return result;
            }
        }
        if (frame + 1 == warmUp) baseline = highest = heapBytes() - recordingBytes(session);
        if (frame + 1 > warmUp && (frame + 1) % kHeapSampleFrames == 0) {
            highest = std::max(highest, heapBytes() - recordingBytes(session));
        }
    }
    result.steps = stepsRun();
    const long long growth = highest - baseline;
    std::printf("monkey: %s: %lld physics steps, %lld events, %lld returns to it, ended in %s; heap %.2f MiB after "
                "%lld warm-up frames, %+.3f MiB at most since\n",
                scene.c_str(), result.steps, result.events, result.returns, session.world().activeSceneName().c_str(),
                mebibytes(baseline), warmUp, mebibytes(growth));
    if (warmUp < frames && growth > options.heapLimitKiB * 1024) {
        std::printf("monkey: FAIL %s (seed %llu): the heap grew %.3f MiB after the warm-up, more than %lld KiB\n",
                    scene.c_str(), static_cast<unsigned long long>(options.seed), mebibytes(growth),
                    options.heapLimitKiB);
        result.ok = false;
    }
    if (options.record) {
        std::string error;
        if (!session.writeRecording(*options.record / (scene + ".input"), error)) {
            std::printf("monkey: FAIL %s: %s\n", scene.c_str(), error.c_str());
            result.ok = false;
        }
    }
    if (options.dump) std::ofstream(*options.dump / (scene + ".json"), std::ios::binary) << engine::dumpWorldText(session.world());
    std::fflush(stdout);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    engine::registerEngineComponents();
    sixrealms::registerGameComponents();
    Options options;
    if (auto error = parse(std::vector<std::string>(argv + 1, argv + argc), options)) {
        std::cerr << "sixrealms-monkey: " << *error << "\n";
        return 2;
    }
    if (!options.seedGiven) {
        options.seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
                       static_cast<std::uint64_t>(::getpid());
    }

    const engine::SceneLoader loader{engine::AssetFiles{options.assets}};
    std::vector<std::string> everyScene;
    for (const std::string& path : loader.buildList()) everyScene.push_back(fs::path(path).stem().string());
    if (everyScene.empty()) {
        std::cerr << "sixrealms-monkey: the build list of " << options.assets.string() << " names no scene\n";
        return 2;
    }
    std::optional<long long> stepsPerScene;
    if (options.steps) {  // at least that many steps over the whole build list, whichever shard this is
        const auto scenes = static_cast<long long>(everyScene.size());
        stepsPerScene = (*options.steps + scenes - 1) / scenes;
        options.frames = static_cast<long long>(static_cast<double>(*stepsPerScene) * kFramesPerStep) + 1;
    }
    const long long warmUp = options.warmUp.value_or(std::min<long long>(options.frames / 10, 3000));
    std::vector<std::string> scenes = options.scenes.empty() ? everyScene : options.scenes;
    std::vector<std::string> mine;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        if (static_cast<int>(i % static_cast<std::size_t>(options.shards)) == options.shard) mine.push_back(scenes[i]);
    }
    std::cout << "monkey: seed " << options.seed << ", " << mine.size() << " scenes of "
              << (stepsPerScene ? std::to_string(*stepsPerScene) + " physics steps"
                                : std::to_string(options.frames) + " frames")
              << " each" << std::endl;

    // The game's log lines are counted, and the first few errors shown, rather than flooding the output.
    long long infoLines = 0;
    std::vector<std::string> errors;
    long long errorLines = 0;
    engine::Log::setSink([&](engine::LogLevel level, std::string_view text) {
        if (level != engine::LogLevel::Error) {
            ++infoLines;
            return;
        }
        ++errorLines;
        if (errors.size() < kShownLogErrors) errors.emplace_back(text);
    });

    const fs::path scratch = fs::temp_directory_path() / ("sixrealms-monkey-" + std::to_string(::getpid()));
    if (options.record) fs::create_directories(*options.record);
    if (options.dump) fs::create_directories(*options.dump);
    bool ok = true;
    long long steps = 0;
    const auto started = std::chrono::steady_clock::now();
    for (const std::string& scene : mine) {
        const SceneResult result = playScene(options, scene, options.frames, stepsPerScene, warmUp, scratch);
        ok = ok && result.ok;
        steps += result.steps;
    }
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    engine::Log::setSink({});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("monkey: seed %llu: %lld physics steps in %zu scenes in %.1f s; the game logged %lld info and %lld "
                "error lines\n",
                static_cast<unsigned long long>(options.seed), steps, mine.size(), seconds, infoLines, errorLines);
    for (const std::string& line : errors) std::printf("monkey:   error line: %s\n", line.c_str());
    std::printf("monkey: %s\n", ok ? "passed" : "FAILED");
    return ok ? 0 : 1;
}
