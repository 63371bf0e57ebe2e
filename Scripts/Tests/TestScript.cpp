// TestScript.cpp: the debug rewrites of the stored frontier.
#include "Scripts/Tests/TestScript.hpp"

#include <string>

#include "Scripts/Extensions/Region.hpp"
#include "Scripts/Scenes/LevelProgressionX.hpp"
#include "engine/core/Log.hpp"
#include "engine/prefs/PreferenceStore.hpp"
#include "engine/scene/World.hpp"

namespace sixrealms {
namespace {

// Three debug operations rewrite the stored frontier, each fetching the preference store through
// one helper and doing nothing when there is none. The single-region jump reads the frontier,
// computes the next region's first level in 64 bits and writes it back; the others delete
// everything or write the final value outright.
constexpr std::int64_t levelsPerRegionCount = levelsPerRegion;
constexpr std::int64_t lastLevel = TestScript::allLevelsFinished - 1;
/// Unlike the game, the debug jump reads a missing frontier as 0; every value up to 50 lands on 51 anyway.
constexpr int missingFrontier = 0;

}  // namespace

engine::PreferenceStore* TestScript::preferencesFor(const char* operation) const {
    engine::PreferenceStore* preferences = world().preferences();
    if (!preferences) {
        // Logged here once, so callers just return on nullptr.
        engine::Log::error(std::string("TestScript.") + operation + " on \"" + gameObject().path() +
                           "\": the run keeps no preferences; nothing changed");
    }
    return preferences;
}

void TestScript::DeleteAllLevels() {
    if (engine::PreferenceStore* preferences = preferencesFor("DeleteAllLevels")) preferences->deleteAll();
}

std::int64_t TestScript::nextRegionFrontier(std::int64_t current) {
    if (current > lastLevel) return current;
    // Also catches zero and negatives: division truncates toward zero, so -49 would otherwise give
    // 1 instead of 51.
    if (current <= levelsPerRegionCount) return levelsPerRegionCount + 1;
    // Subtracting 1 keeps a region's last level in its own region: 100 gives 99 / 50 = 1, then 2 *
    // 50 + 1 = 101.
    const std::int64_t region = (current - 1) / levelsPerRegionCount;
    return (region + 1) * levelsPerRegionCount + 1;
}

void TestScript::SetCurrentLevel() {
    engine::PreferenceStore* preferences = preferencesFor("SetCurrentLevel");
    if (!preferences) return;
    const std::int64_t current = preferences->getInt(LevelProgressionX::currentLevelKey, missingFrontier);
    // This bound also keeps the cast to int lossless, since the result is at most 301.
    if (current <= lastLevel) {
        preferences->setInt(LevelProgressionX::currentLevelKey, static_cast<int>(nextRegionFrontier(current)));
    }
    preferences->save();
}

void TestScript::SetCurrentLevelMax() {
    engine::PreferenceStore* preferences = preferencesFor("SetCurrentLevelMax");
    if (!preferences) return;
    // Written without reading first, so a stored value above 301 is lowered, unlike in
    // SetCurrentLevel.
    preferences->setInt(LevelProgressionX::currentLevelKey, allLevelsFinished);
    preferences->save();
}

}  // namespace sixrealms
