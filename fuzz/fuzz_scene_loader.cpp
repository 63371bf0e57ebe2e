// fuzz_scene_loader.cpp: arbitrary bytes as a scene file or a prefab file must be built or refused with a message, never crash.
//
// The first byte picks the mode. A JSON document as it is (first byte '{' or blank, as the shipped seeds are) is a
// scene when it mentions "scene" and a prefab otherwise; any other first byte is a mode byte (odd: prefab, even:
// scene) in front of the file. Prefab paths inside resolve against the shipped assets folder, so the seeds reach
// the real prefabs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/EngineComponents.hpp"
#include "engine/assets/SceneLoader.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/FieldCodec.hpp"
#include "engine/scene/World.hpp"

namespace {

namespace fs = std::filesystem;

constexpr float frameSeconds = 1.0f / 30.0f;
constexpr std::size_t longestSceneName = 64;
constexpr const char* fallbackSceneName = "Fuzz";
constexpr const char* fuzzPrefabPath = "prefabs/Fuzz.json";

enum class Mode { Scene, Prefab };

/// Once per run: engine components registered, the log silenced, the assets folder found beside this source.
const std::optional<fs::path>& assetsFolder() {
    static const std::optional<fs::path> folder = [] {
        engine::registerEngineComponents();
        engine::Log::setSink([](engine::LogLevel, std::string_view) {});
        std::error_code ignored;
        const fs::path shipped = fs::path(__FILE__).parent_path().parent_path() / "assets";
        return fs::is_directory(shipped, ignored) ? std::optional<fs::path>(shipped) : std::nullopt;
    }();
    return folder;
}

engine::AssetFiles makeFiles() {
    const auto& folder = assetsFolder();
    return folder ? engine::AssetFiles(*folder) : engine::AssetFiles();
}

bool isJsonStart(std::uint8_t byte) {
    return byte == '{' || byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}

Mode pickMode(std::string_view& text) {
    const auto first = static_cast<std::uint8_t>(text.front());
    if (isJsonStart(first)) return text.find("\"scene\"") != std::string_view::npos ? Mode::Scene : Mode::Prefab;
    text.remove_prefix(1);
    return (first & 1u) != 0 ? Mode::Prefab : Mode::Scene;
}

bool isPlainName(const std::string& name) {
    if (name.empty() || name.size() > longestSceneName) return false;
    for (const char c : name) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain) return false;
    }
    return true;
}

/// The file is named after the scene it claims to be, so that the seeds get past the name check.
std::string sceneNameOf(std::string_view text) {
    const engine::Json document = engine::Json::parse(text.begin(), text.end(), nullptr, false);
    if (!document.is_object()) return fallbackSceneName;
    const auto scene = document.find("scene");
    if (scene == document.end() || !scene->is_string()) return fallbackSceneName;
    const std::string name = scene->get<std::string>();
    return isPlainName(name) ? name : fallbackSceneName;
}

bool namesAFile(const std::string& error) {
    return error.rfind("scenes/", 0) == 0 || error.rfind("prefabs/", 0) == 0 ||
           error.rfind(engine::SceneLoader::buildListPath, 0) == 0 || error.find(".json") != std::string::npos;
}

void runScene(std::string_view text) {
    const std::string name = sceneNameOf(text);
    const std::string path = "scenes/" + name + ".json";
    auto loader = std::make_shared<engine::SceneLoader>(makeFiles());
    loader->files().addFile(path, std::string(text));
    loader->files().addFile(engine::SceneLoader::buildListPath, "{\"scenes\": [\"" + path + "\"]}");
    engine::World world;
    world.setSceneSource(loader);
    std::string error;
    if (world.loadSceneNow(name, &error)) {
        world.frame(frameSeconds);
        return;
    }
    // A refused scene leaves nothing behind and says which file is at fault.
    if (world.staging() || !world.roots().empty() || !namesAFile(error)) std::abort();
}

void runPrefab(std::string_view text) {
    engine::SceneLoader loader(makeFiles());
    loader.files().addFile(fuzzPrefabPath, std::string(text));
    engine::PrefabRef prefab;
    if (auto error = loader.loadPrefab(fuzzPrefabPath, prefab)) {
        if (prefab || !namesAFile(*error)) std::abort();
        return;
    }
    engine::World world;
    // Twice: the second instance comes from the same parsed template.
    world.instantiate(*prefab.asset, engine::Vector3(1.0f, 2.0f, 0.0f));
    world.instantiate(*prefab.asset, engine::Vector3(-3.0f, 0.0f, 0.0f));
    world.frame(frameSeconds);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    (void)assetsFolder();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (pickMode(text) == Mode::Scene) {
        runScene(text);
    } else {
        runPrefab(text);
    }
    return 0;
}
