// bench_scene_load.cpp: how long loading a 43 x 22-tile level into a world takes (target: under 2 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/EngineComponents.hpp"
#include "engine/assets/SceneLoader.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/World.hpp"

namespace {

// Times loading a generated level through the scene loader, once with a loader kept across loads
// and once with a new one for each load. The scene and its prefabs are JSON text built here and
// added to the loader's files under the paths the loader is to look up. prepare() must come before
// a load, because the prefabs name components that have to be registered.
constexpr int levelColumns = 43;
constexpr int levelRows = 22;
constexpr const char* sceneName = "LevelBench_01_Scene";
constexpr const char* scenePath = "scenes/LevelBench_01_Scene.json";

// Inner walls are scattered by a fixed pattern, so every run loads the same level.
constexpr int patternColumnStep = 7;
constexpr int patternRowStep = 13;
constexpr int patternPeriod = 20;
constexpr int patternWalls = 9;

// The border is solid; inside, 9 of every 20 neighbouring columns in a row are walls, because
// steps of 7 pass through each remainder of 20 once. Row 2, column 1 gives 26 + 7 = 33, remainder
// 13, so it is open.
bool isWall(int row, int column) {
    if (row == 0 || column == 0 || row == levelRows - 1 || column == levelColumns - 1) return true;
    return (row * patternRowStep + column * patternColumnStep) % patternPeriod < patternWalls;
}

std::string levelRowsJson() {
    std::string rows;
    for (int r = 0; r < levelRows; ++r) {
        std::string row;
        for (int c = 0; c < levelColumns; ++c) row += isWall(r, c) ? '#' : '.';
        // The pattern puts a wall here (13 + 7 = 20, remainder 0), so the hero's mark has to be
        // written after the row is filled.
        if (r == 1) row[1] = 'H';
        // The comma goes before each row but the first, which leaves no trailing comma for the
        // JSON to reject.
        rows += (r == 0 ? "\"" : ",\n      \"") + row + "\"";
    }
    return rows;
}

// The scene name and prefab paths are spelled out in this text, so a change to sceneName or to a
// path in makeLoader() must be repeated here. The "Player" path matches the name the legend gives
// "H".
std::string levelScene() {
    return std::string(R"({
  "scene": "LevelBench_01_Scene",
  "include": ["prefabs/Managers.json"],
  "map": {
    "origin": [-21, 10],
    "rows": [
      )") + levelRowsJson() + R"(
    ],
    "legend": {
      "#": "prefabs/Wall.json",
      ".": null,
      "H": {"prefab": "prefabs/Hero.json", "name": "Player"}
    }
  },
  "objects": [
    {"path": "Player", "position": [-20, 9, -1]}
  ]
})";
}

std::shared_ptr<engine::SceneLoader> makeLoader() {
    auto loader = std::make_shared<engine::SceneLoader>(engine::AssetFiles());
    engine::AssetFiles& files = loader->files();
    files.addFile(engine::SceneLoader::buildListPath, std::string("{\"scenes\": [\"") + scenePath + "\"]}");
    files.addFile("prefabs/Wall.json", R"({
      "name": "Wall", "tag": "Wall", "layer": 8,
      "components": {"BoxCollider": {"size": [1, 1], "offset": [0.5, 0.5]}},
      "children": [{"name": "Sprite", "position": [0.5, 0.5]}]
    })");
    files.addFile("prefabs/Hero.json", R"({
      "name": "Hero", "tag": "Player",
      "components": {"BoxCollider": {"size": [0.8, 0.8], "offset": [0.5, 0.5], "isTrigger": true}, "Body": {}}
    })");
    files.addFile("prefabs/Managers.json", R"({"name": "Managers", "children": [{"name": "Audio"}, {"name": "Input"}]})");
    files.addFile(scenePath, levelScene());
    return loader;
}

std::size_t countObjects(const engine::World& world) {
    std::size_t count = 0;
    for (engine::GameObject* root : world.roots()) root->forEachInHierarchy([&count](engine::GameObject&) { ++count; });
    return count;
}

void prepare() {
    engine::registerEngineComponents();
    engine::Log::setSink([](engine::LogLevel, std::string_view) {});
}

/// A scene load as the game does it: prefabs were read by an earlier load, the scene file is read anew.
void BM_LoadLevelScene(benchmark::State& state) {
    prepare();
    engine::World world;
    world.setSceneSource(makeLoader());
    for (auto _ : state) {
        if (!world.loadSceneNow(sceneName)) {
            state.SkipWithError("the level does not load");
            return;
        }
    }
    state.counters["objects"] = static_cast<double>(countObjects(world));
}
BENCHMARK(BM_LoadLevelScene)->Unit(benchmark::kMicrosecond);

/// The first load of a fresh loader, which also reads every prefab.
void BM_LoadLevelSceneFreshLoader(benchmark::State& state) {
    prepare();
    engine::World world;
    for (auto _ : state) {
        // Building the loader and its JSON text is inside the timed loop, so this figure includes
        // that work as well as the load.
        world.setSceneSource(makeLoader());
        if (!world.loadSceneNow(sceneName)) {
            state.SkipWithError("the level does not load");
            return;
        }
    }
    state.counters["objects"] = static_cast<double>(countObjects(world));
}
BENCHMARK(BM_LoadLevelSceneFreshLoader)->Unit(benchmark::kMicrosecond);

}  // namespace
