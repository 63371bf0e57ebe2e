// LevelProgressionX.hpp: level numbers, scene names built and read back, and the rule that raises stored progress.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Scripts/Extensions/Region.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Routine.hpp"
#include "engine/view/Animator.hpp"

namespace engine {
class PreferenceStore;
class World;
}  // namespace engine

namespace sixrealms {

/// Everything a player has achieved is one stored number, the frontier "CurrentLevel": the lowest global level
/// not yet finished. Scene names are the only link between a level and its number, so both directions live here.
class LevelProgressionX {
public:
    LevelProgressionX() = delete;

    static constexpr const char* currentLevelKey = "CurrentLevel";
    /// A fresh install may enter only the first level of the forest.
    static constexpr int currentLevelDefault = 1;
    static constexpr const char* villageSceneName = "VillageScene";
    static constexpr const char* parametersVillageSceneName = "ParametersVillageScene";

    /// r × 50 + n. Kept in 64 bits so that stored or authored numbers far out of range cannot overflow.
    static std::int64_t globalLevel(Region region, std::int64_t sceneLevel);
    /// (g − 1) / 50, truncating; a region number, which is 6 (the settings village) once all levels are done.
    static std::int64_t regionNumberOfGlobalLevel(std::int64_t globalLevel);

    /// "Levels" + region name + "Scene", e.g. "LevelsForestScene".
    static std::string levelSelectionSceneName(Region region);
    /// "Level" + region name + "_" + at least two digits + "_Scene", e.g. "LevelDesert_07_Scene".
    static std::string levelSceneName(Region region, int sceneLevel);
    /// The village after level 50 of a region, otherwise the level after `sceneLevel` in the same region.
    static std::string nextLevelSceneName(Region region, int sceneLevel);
    /// The scene that follows a finished level in this build. Only part of the game's levels may be built yet:
    /// when the next level's scene is missing, the player goes back to the region's level selection (else the
    /// village) instead of staying in a finished level, and one line says so.
    static std::string nextSceneInBuild(const engine::World& world, Region region, int sceneLevel);
    /// Where a village character leads: the settings village for Parameters, else the region's selection.
    static std::string regionEntrySceneName(Region region);

    /// Only level scenes carry a "_" in their name.
    static bool hasSceneLevel(std::string_view sceneName);
    /// The level piece of a scene name exactly as written ("07" in "LevelForest_07_Scene"); empty without a "_".
    static std::string sceneLevelPiece(std::string_view sceneName);
    /// Level scenes end in "_Scene".
    static bool isLevelSceneName(std::string_view sceneName);
    /// The decimal number between the first and second "_" ("LevelDesert_07_Scene" gives 7). A name without
    /// that number is an authoring error: it reads as 0 and one error line names the scene.
    static int readSceneLevel(std::string_view sceneName);

    /// The region a level scene's name is built from ("LevelDesert_07_Scene" gives Desert); nullopt for any other
    /// name. A level knows its region from its name before any of its pieces has started.
    static std::optional<Region> readSceneRegion(std::string_view sceneName);

    /// The stored frontier, default 1, exactly as stored (no clamping: a value above 301 opens everything).
    static std::int64_t currentLevel(const engine::PreferenceStore& preferences);
    /// Raises "CurrentLevel" to the level after this one when this level is the frontier or beyond, and saves
    /// at once so a killed game keeps the progress. A replayed level stores nothing.
    static void applyCompletionRule(engine::PreferenceStore& preferences, Region region, int sceneLevel);

    /// The level a closing transition finishes before it loads the next scene.
    struct FinishedLevel {
        Region region;
        int sceneLevel;
    };
    static constexpr const char* closingTrigger = "Start";
    static constexpr float closingSeconds = 0.5f;

    /// The fade-out before a scene change: the banner goes, the interface plays its closing animation, the
    /// scene keeps running for the wait, then `targetScene` loads. With `finished`, the completion rule runs
    /// after the wait, just before loading, so a player who quits during the fade has not finished the level.
    /// Start it on a component of the scene; it cannot be cancelled other than by that object going.
    static engine::Routine closingTransition(engine::World* world, engine::Ref<engine::Animator> interfaceAnimator,
                                             std::string targetScene, std::optional<FinishedLevel> finished);

    static constexpr float levelEntrySeconds = 0.5f;
    static constexpr float gameEndSeconds = 5.0f;

    /// From a level-selection button: after the wait (no closing animation), the level loads only if the build
    /// has a scene of exactly its name; otherwise the selection scene simply stays.
    static engine::Routine levelEntry(engine::World* world, Region region, int sceneLevel);

    /// After the final dialog of the last level: progress is stored at once, the dialog stays on screen for the
    /// wait, then the village loads without the closing animation.
    static engine::Routine gameEnd(engine::World* world, FinishedLevel finished);

    /// Every scene change started by the game takes the banner down first: the live advertising manager's
    /// DestroyBannerAd, or nothing when the game has no advertising manager.
    static void destroyBanner();

    /// The unlock button. On the frontier level the rewarded advert is shown (its reward finishes the level);
    /// on any other level (finished before), the banner goes and the next level loads at once, without the closing
    /// animation and without touching stored progress. The level is the advertising manager's context.
    static void skip(engine::World& world);

    /// The completion rule on the world's preference store; without a store one error line names the level.
    static void finishLevel(engine::World& world, FinishedLevel finished);

private:
    static std::string twoDigitNumber(int number);
    static std::string_view secondPiece(std::string_view sceneName, bool& found);
};

}  // namespace sixrealms
