// bench_board_growth.cpp: one frame of a shipped level's board tiled 1, 16, 256 and 1,024 times.
// What must hold: the work of a frame is linear in the board. Counted by callgrind (instructions, which this program
// cannot report), a frame costs about 35 instructions per component at every size from 1x to 1,024x (about 118,000
// components). The time per component reported here is the figure this program can give: it still rises, about 2-3x
// at 1,024x, because a bigger board's pieces no longer fit the caches, and it must stay within 5x of the 1x board's.
// What keeps the work linear: the frame walks only the components with a step or frame handler; finds by tag read an
// index instead of walking the scene (each speaking character looks up the main camera every frame: walking the
// scene made 1,024x cost 27,000 instructions per component); the physics grid covers the whole board (when it
// stopped at 65,536 cells, 1,024x cost 180x); a pair search that meets the same pairs as the step before sorts none.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Scripts/GameComponents.hpp"
#include "engine/EngineComponents.hpp"
#include "engine/assets/SceneLoader.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/RunServices.hpp"
#include "engine/scene/World.hpp"

namespace {

constexpr const char* shippedLevel = "LevelForest_05_Scene";
constexpr const char* tiledScene = "TiledBoard";
/// Empty tiles left between two copies of the board.
constexpr float gapTiles = 1.0f;
constexpr float frameSeconds = 1.0f / 30.0f;
/// Frames run before timing: the level's start-up (the hero's wait, the first looks) is over by then.
constexpr int settlingFrames = 60;

/// Builds the shipped level `copies` times, side by side in a square-ish block, as one scene. Only the first
/// copy's singletons survive (the later ones remove themselves at creation, as in a scene load).
class TiledBoardSource : public engine::SceneSource {
public:
    TiledBoardSource(std::shared_ptr<engine::SceneLoader> loader, int copies)
        : loader_(std::move(loader)), copies_(copies) {}

    const std::vector<std::string>& buildList() const override { return loader_->buildList(); }

    bool build(engine::World& world, std::string_view sceneName, std::string& error) override {
        if (sceneName != tiledScene) return loader_->build(world, sceneName, error);
        const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(copies_))));
        engine::Vector2 size;
        for (int copy = 0; copy < copies_; ++copy) {
            const std::size_t first = world.stagedRoots().size();
            if (!loader_->build(world, shippedLevel, error)) return false;
            const std::vector<engine::GameObject*> added(world.stagedRoots().begin() + static_cast<long>(first),
                                                         world.stagedRoots().end());
            if (copy == 0) size = boardSize(added);
            const engine::Vector3 shift{static_cast<float>(copy % columns) * size.x,
                                        static_cast<float>(copy / columns) * size.y, 0.0f};
            for (engine::GameObject* root : added) root->setPosition(root->position() + shift);
        }
        return true;
    }

private:
    /// The span of the copy's root positions, plus one tile and the gap.
    static engine::Vector2 boardSize(const std::vector<engine::GameObject*>& roots) {
        float x0 = std::numeric_limits<float>::max();
        float y0 = x0;
        float x1 = -x0;
        float y1 = -x0;
        for (const engine::GameObject* root : roots) {
            const engine::Vector3 p = root->position();
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        return {x1 - x0 + 1.0f + gapTiles, y1 - y0 + 1.0f + gapTiles};
    }

    std::shared_ptr<engine::SceneLoader> loader_;
    int copies_;
};

std::size_t countComponents(const engine::World& world) {
    std::size_t count = 0;
    for (engine::GameObject* root : world.roots()) {
        root->forEachInHierarchy([&](engine::GameObject& o) { count += o.components().size(); });
    }
    return count;
}

/// The tiled board of one size, built once: the benchmark library calls the function several times per size while
/// it settles on an iteration count, and building 1,024 copies takes far longer than timing their frames.
struct TiledBoard {
    int copies = 0;
    std::unique_ptr<engine::World> world;
    double components = 0.0;
    std::string error;
};

TiledBoard& boardOf(int copies) {
    static TiledBoard& board = *new TiledBoard;  // kept to the end of the run, never torn down after the registry
    if (board.copies == copies) return board;
    board = TiledBoard{};
    board.copies = copies;
    board.world = std::make_unique<engine::World>();
    engine::World& world = *board.world;
    auto loader = std::make_shared<engine::SceneLoader>(engine::AssetFiles(SIXREALMS_ASSET_DIR));
    world.services() =
        engine::makeRunServices(std::shared_ptr<const engine::AssetFiles>(loader, &loader->files()), "en", true);
    world.setSceneSource(std::make_shared<TiledBoardSource>(loader, copies));
    if (!world.loadSceneNow(tiledScene, &board.error)) {
        board.world.reset();
        return board;
    }
    for (int i = 0; i < settlingFrames; ++i) world.frame(frameSeconds);
    board.components = static_cast<double>(countComponents(world));
    return board;
}

void BM_FrameOfATiledShippedLevel(benchmark::State& state) {
    static const bool registered = [] {
        engine::registerEngineComponents();
        sixrealms::registerGameComponents();
        engine::Log::setSink([](engine::LogLevel, std::string_view) {});
        return true;
    }();
    benchmark::DoNotOptimize(registered);
    TiledBoard& board = boardOf(static_cast<int>(state.range(0)));
    if (!board.world) {
        state.SkipWithError(board.error.c_str());
        return;
    }
    for (auto _ : state) board.world->frame(frameSeconds);
    state.counters["components"] = board.components;
    // Seconds of a frame per component: flat across the sizes when the frame is linear in the board.
    state.counters["per_component"] = benchmark::Counter(
        board.components, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOfATiledShippedLevel)->Arg(1)->Arg(16)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace
