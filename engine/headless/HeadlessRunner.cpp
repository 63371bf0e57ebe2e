// HeadlessRunner.cpp: parsing the command line and running a scene on the simulated clock.
#include "engine/headless/HeadlessRunner.hpp"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "engine/assets/SceneLoader.hpp"
#include "engine/core/Log.hpp"
#include "engine/headless/SceneDump.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/input/InputScriptPlayer.hpp"
#include "engine/prefs/PreferenceStore.hpp"
#include "engine/scene/World.hpp"

namespace engine {
namespace {

constexpr float headlessFrameTime = 1.0f / 30.0f;
constexpr double maximumSeconds = 24.0 * 60.0 * 60.0;
constexpr int maximumScreenSide = 16384;

std::optional<double> parseSeconds(const std::string& text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0.0 ||
        value > maximumSeconds) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::pair<int, int>> parseScreen(const std::string& text) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    int width = 0;
    int height = 0;
    const char* begin = text.data();
    const auto w = std::from_chars(begin, begin + x, width);
    const auto h = std::from_chars(begin + x + 1, begin + text.size(), height);
    if (w.ec != std::errc() || w.ptr != begin + x || h.ec != std::errc() || h.ptr != begin + text.size() ||
        width <= 0 || height <= 0 || width > maximumScreenSide || height > maximumScreenSide) {
        return std::nullopt;
    }
    return std::pair{width, height};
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

std::string firstSceneName(const SceneSource& source) {
    if (source.buildList().empty()) return {};
    return std::filesystem::path(source.buildList().front()).stem().string();
}

}  // namespace

std::string usage() {
    return "usage: sixrealms [--headless] [--scene NAME] [--input FILE] [--seconds T] [--dump FILE|-]\n"
           "                 [--data-dir DIR] [--assets DIR] [--screen WxH]\n";
}

std::variant<RunOptions, CommandLineError> parseCommandLine(const std::vector<std::string>& arguments,
                                                            std::filesystem::path defaultAssets) {
    RunOptions options;
    options.assets = std::move(defaultAssets);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= arguments.size()) return std::nullopt;
            return arguments[++i];
        };
        if (option == "--headless") {
            options.headless = true;
        } else if (option == "--help" || option == "-h") {
            options.help = true;
        } else if (option == "--scene" || option == "--input" || option == "--seconds" || option == "--dump" ||
                   option == "--data-dir" || option == "--assets" || option == "--screen") {
            const std::optional<std::string> v = value();
            if (!v || v->empty()) return CommandLineError{option + " needs a value"};
            if (option == "--scene") {
                options.scene = *v;
            } else if (option == "--input") {
                options.input = *v;
            } else if (option == "--seconds") {
                const auto seconds = parseSeconds(*v);
                if (!seconds) return CommandLineError{"--seconds wants a number of seconds from 0 to 86400: " + *v};
                options.seconds = *seconds;
            } else if (option == "--dump") {
                options.dump = *v;
            } else if (option == "--data-dir") {
                options.dataDir = *v;
            } else if (option == "--assets") {
                options.assets = *v;
            } else {
                const auto screen = parseScreen(*v);
                if (!screen) return CommandLineError{"--screen wants WIDTHxHEIGHT in pixels, e.g. 1920x1080: " + *v};
                options.screen = screen;
            }
        } else {
            return CommandLineError{"unknown option " + option};
        }
    }
    return options;
}

int runHeadless(const RunOptions& options, std::ostream& out, std::ostream& err) {
    std::optional<InputScript> script;
    if (options.input) {
        auto loaded = loadInputScript(*options.input);
        if (auto* error = std::get_if<InputScriptError>(&loaded)) {
            err << error->message << "\n";
            return exitBadInput;
        }
        script = std::move(std::get<InputScript>(loaded));
    }

    World world;
    const std::filesystem::path dataDir = options.dataDir ? *options.dataDir : PreferenceStore::defaultDirectory();
    world.setPreferences(std::make_shared<PreferenceStore>(dataDir / PreferenceStore::fileName));

    auto loader = std::make_shared<SceneLoader>(AssetFiles(options.assets));
    world.setSceneSource(loader);
    const std::string scene = options.scene.empty() ? firstSceneName(*loader) : options.scene;
    if (scene.empty()) {
        err << "the build list of " << options.assets.string() << " names no scene\n";
        return exitBadInput;
    }

    if (options.screen) {
        world.setScreenSize({static_cast<float>(options.screen->first), static_cast<float>(options.screen->second)});
    } else if (script && script->screen) {
        world.setScreenSize({static_cast<float>(script->screen->first), static_cast<float>(script->screen->second)});
    }

    std::string error;
    if (!world.loadSceneNow(scene, &error)) {
        err << error << "\n";
        return exitBadInput;
    }

    InputScriptPlayer player(script ? std::move(*script) : InputScript{});
    const auto frameNanoseconds = static_cast<std::int64_t>(std::llround(static_cast<double>(headlessFrameTime) * 1e9));
    const auto endNanoseconds = static_cast<std::int64_t>(std::llround(options.seconds * 1e9));
    while (world.clock().timeNanoseconds() < endNanoseconds) {
        // Events reach the world in the frame whose time covers them.
        const double frameEnd = static_cast<double>(world.clock().timeNanoseconds() + frameNanoseconds) * 1e-9;
        for (const PointerEvent& event : player.due(frameEnd)) world.queuePointerEvent(event);
        world.frame(headlessFrameTime);
    }

    if (options.dump && !writeDump(world, *options.dump, out, err)) return exitFailure;
    if (PreferenceStore* store = world.preferences(); store && store->dirty() && !store->save()) return exitFailure;
    return exitSuccess;
}

}  // namespace engine
