// bench_level_tools.cpp: the solver and undo on a shipped level.
// Targets: the solver explores at least 5,000 states per second on one core, with under 64 bytes of its own
// bookkeeping per explored state beyond the set of seen states; undoing the last of 100 hero steps takes under
// 50 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "Scripts/GameComponents.hpp"
#include "engine/EngineComponents.hpp"
#include "engine/core/Log.hpp"
#include "engine/headless/GameSession.hpp"
#include "engine/headless/Solver.hpp"

namespace {

namespace fs = std::filesystem;

void registerOnce() {
    static const bool registered = [] {
        engine::registerEngineComponents();
        sixrealms::registerGameComponents();
        return true;
    }();
    (void)registered;
}

/// Every state of a level, from the load to the last, with the second load that replays the solution: Forest 4
/// (its death tiles make half of its states lost, and each loss a reload) and Tundra 1 (ice). The argument: 1
/// walks back swipes where it can, 0 reaches every state by a replay from the level's load.
void BM_SolverExploresAShippedLevel(benchmark::State& state, const char* scene) {
    registerOnce();
    const engine::LogCapture quiet;
    engine::SolveOptions options;
    options.run.assets = SIXREALMS_ASSET_DIR;
    options.run.scene = scene;
    options.stateBudget = 100000;
    options.exhaustive = true;
    options.walkBack = state.range(0) != 0;
    std::uint64_t explored = 0;
    std::uint64_t loads = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const engine::SolveResult result = engine::solve(options);
        if (result.status != engine::SolveResult::Status::Unsolvable && result.status != engine::SolveResult::Status::Solved) {
            state.SkipWithError(result.error.c_str());
            break;
        }
        explored += result.explored;
        loads += result.reloads;
        bytes = result.bytesPerState;
        benchmark::DoNotOptimize(result.moves.data());
    }
    state.counters["states_per_second"] = benchmark::Counter(static_cast<double>(explored), benchmark::Counter::kIsRate);
    state.counters["bytes_per_state"] = static_cast<double>(bytes);
    state.counters["loads_per_state"] =
        static_cast<double>(loads) / static_cast<double>(std::max<std::uint64_t>(explored, 1));
}
BENCHMARK_CAPTURE(BM_SolverExploresAShippedLevel, LevelForest_04, "LevelForest_04_Scene")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SolverExploresAShippedLevel, LevelTundra_01, "LevelTundra_01_Scene")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

/// Level 1's first corridor walked up and down, 100 steps, then the last one taken back.
void BM_UndoTheLastOf100Steps(benchmark::State& state) {
    registerOnce();
    const engine::LogCapture quiet;
    const fs::path folder = fs::temp_directory_path() / ("sixrealms-bench-undo-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path script = folder / "steps.txt";
    {
        std::ofstream out(script);
        out << "screen 1920 1080\n";
        const char* ways[] = {"up", "up", "down", "down"};
        for (int step = 0; step < 100; ++step) {
            out << 2.0 + 0.3 * step << " swipe 960 540 " << ways[step % 4] << " 200\n";
        }
    }
    engine::RunOptions options;
    options.headless = true;
    options.assets = SIXREALMS_ASSET_DIR;
    options.scene = "LevelForest_01_Scene";
    options.input = script;
    options.dataDir = folder;
    for (auto _ : state) {
        state.PauseTiming();
        engine::GameSession session;
        int status = 0;
        if (session.open(options, status)) {
            state.SkipWithError("the level did not load");
            break;
        }
        while (!session.reached(2.0 + 0.3 * 100 + 0.5)) session.step();
        const std::size_t steps = session.rewind().steps();
        state.ResumeTiming();
        session.pressKey("undo");
        session.step();
        state.PauseTiming();
        if (session.rewind().steps() != steps - 1) state.SkipWithError("the undo took back no step");
        state.ResumeTiming();
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
BENCHMARK(BM_UndoTheLastOf100Steps)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
