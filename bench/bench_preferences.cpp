// bench_preferences.cpp: how long a durable save of a typical preference file takes (target: under 2 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/prefs/PreferenceStore.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kExtraKeys = 20;
/// Saving happens on level changes and on exit; longer than this and the player would notice a hitch.
constexpr double kTargetSaveMilliseconds = 2.0;

/// A temporary folder for the run, removed when the benchmark ends.
class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (fs::temp_directory_path() / "sixrealms-bench-prefs-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void fillWithGameValues(engine::PreferenceStore& store) {
    store.setInt("CurrentLevel", 1);
    store.setFloat("AudioSourceVolume", 0.5f);
    store.setString("selected-locale", "fr");
    for (int i = 0; i < kExtraKeys; ++i) {
        const std::string key = "Setting" + std::to_string(i);
        if (i % 3 == 0) store.setInt(key, i * 7);
        if (i % 3 == 1) store.setFloat(key, static_cast<float>(i) / 3.0f);
        if (i % 3 == 2) store.setString(key, "value number " + std::to_string(i));
    }
}

void BM_PreferenceDurableSave(benchmark::State& state) {
    const BenchFolder folder;
    if (folder.path().empty()) {
        state.SkipWithError("cannot make a temporary folder");
        return;
    }
    engine::PreferenceStore store(folder.path() / engine::PreferenceStore::fileName);
    fillWithGameValues(store);
    int level = 1;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        store.setInt("CurrentLevel", ++level);
        if (!store.save()) {
            state.SkipWithError("save failed");
            return;
        }
    }
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    const double perSave = elapsed.count() / static_cast<double>(state.iterations());
    state.counters["keys"] = static_cast<double>(store.keys().size());
    state.counters["save_ms"] = perSave;
    if (perSave > kTargetSaveMilliseconds) state.SkipWithError("a durable save took longer than the 2 ms target");
}
// Real time, because the cost is mostly waiting for the disk to confirm, which CPU time does not see.
BENCHMARK(BM_PreferenceDurableSave)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
