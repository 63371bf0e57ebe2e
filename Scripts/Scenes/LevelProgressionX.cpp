// LevelProgressionX.cpp: level numbers, scene names built and read back, and the rule that raises stored progress.
#include "Scripts/Scenes/LevelProgressionX.hpp"

#include <charconv>
#include <limits>

#include "Scripts/Extensions/SceneManagerExtensions.hpp"
#include "Scripts/Scenes/AdsManager.hpp"
#include "engine/core/Log.hpp"
#include "engine/prefs/PreferenceStore.hpp"
#include "engine/scene/World.hpp"

namespace sixrealms {

namespace {

// Converts between a region with its scene level, a global level number and scene names, and moves
// the player between scenes on that basis. Names are joined and split at the same "_", so the
// builders and the readers must change together. applyCompletionRule raises the stored frontier,
// and finishLevel calls it with the world's store. The routines differ in when they store
// progress: closingTransition after its wait and only if given a level, gameEnd before its wait,
// levelEntry not at all. skip takes its level from the advertising manager instead of from its
// caller.
constexpr char namePieceSeparator = '_';
constexpr std::string_view levelSceneSuffix = "_Scene";
constexpr int minimumLevelDigits = 2;
// Levels count from 1 within a region, so 0 cannot be mistaken for one of them.
constexpr int malformedSceneLevel = 0;

std::string regionName(Region region) { return engine::enumName(region); }

}  // namespace

std::int64_t LevelProgressionX::globalLevel(Region region, std::int64_t sceneLevel) {
    // Level 7 of region number 2 is 2 * 50 + 7 = 107. A scene level of 0 gives the number just
    // before the region's first level, which the level buttons use as their offset.
    return std::int64_t{regionNumber(region)} * levelsPerRegion + sceneLevel;
}

std::int64_t LevelProgressionX::regionNumberOfGlobalLevel(std::int64_t globalLevel) {
    // Subtracting 1 first keeps level 50 in its own region: 50 gives 49 / 50 = 0, while 51 gives
    // 50 / 50 = 1.
    return (globalLevel - 1) / levelsPerRegion;
}

std::string LevelProgressionX::twoDigitNumber(int number) {
    const bool negative = number < 0;
    // Widening before the negation matters for the lowest int, whose positive counterpart does not
    // fit in an int. The sign is left out of the padding, so 7 gives "07", -5 gives "-05" and 123
    // stays "123".
    std::string digits = std::to_string(negative ? -std::int64_t{number} : std::int64_t{number});
    if (digits.size() < minimumLevelDigits) digits.insert(0, minimumLevelDigits - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

std::string LevelProgressionX::levelSelectionSceneName(Region region) {
    // This name has no "_", so hasSceneLevel and isLevelSceneName both answer false for a
    // selection scene.
    return "Levels" + regionName(region) + "Scene";
}

std::string LevelProgressionX::levelSceneName(Region region, int sceneLevel) {
    return "Level" + regionName(region) + "_" + twoDigitNumber(sceneLevel) + "_Scene";
}

std::string LevelProgressionX::nextLevelSceneName(Region region, int sceneLevel) {
    // Computed wide so that the last int cannot wrap round to a low level.
    const std::int64_t next = std::int64_t{sceneLevel} + 1;
    // Level 49 leads to 50, and level 50 gives 51 and so the village. Past this test the value is
    // at most 50, which makes the narrowing cast below harmless at the upper end.
    if (next > levelsPerRegion) return villageSceneName;
    return levelSceneName(region, static_cast<int>(next));
}

std::string LevelProgressionX::nextSceneInBuild(const engine::World& world, Region region, int sceneLevel) {
    std::string next = nextLevelSceneName(region, sceneLevel);
    if (SceneManagerExtensions::IsSceneNameExisting(world, next)) return next;
    std::string fallback = levelSelectionSceneName(region);
    // The village is the last resort and is returned without a check that the build contains it.
    if (!SceneManagerExtensions::IsSceneNameExisting(world, fallback)) fallback = villageSceneName;
    engine::Log::info("The scene \"" + next + "\" is not in this build; going to \"" + fallback + "\"");
    return fallback;
}

std::string LevelProgressionX::regionEntrySceneName(Region region) {
    if (region == Region::Parameters) return parametersVillageSceneName;
    return levelSelectionSceneName(region);
}

bool LevelProgressionX::hasSceneLevel(std::string_view sceneName) {
    return sceneName.find(namePieceSeparator) != std::string_view::npos;
}

std::string LevelProgressionX::sceneLevelPiece(std::string_view sceneName) {
    const std::size_t first = sceneName.find(namePieceSeparator);
    if (first == std::string_view::npos) return {};
    const std::string_view rest = sceneName.substr(first + 1);
    // When there is no second "_", find returns npos and substr takes everything up to the end of
    // the name.
    return std::string(rest.substr(0, rest.find(namePieceSeparator)));
}

bool LevelProgressionX::isLevelSceneName(std::string_view sceneName) {
    return sceneName.size() >= levelSceneSuffix.size() &&
           sceneName.substr(sceneName.size() - levelSceneSuffix.size()) == levelSceneSuffix;
}

// The result is a view into the caller's text and must not outlive it. The flag tells a name
// without "_" from one whose piece is empty, as in "A__Scene".
std::string_view LevelProgressionX::secondPiece(std::string_view sceneName, bool& found) {
    const std::size_t first = sceneName.find(namePieceSeparator);
    found = first != std::string_view::npos;
    if (!found) return {};
    std::string_view rest = sceneName.substr(first + 1);
    return rest.substr(0, rest.find(namePieceSeparator));
}

int LevelProgressionX::readSceneLevel(std::string_view sceneName) {
    bool found = false;
    const std::string_view piece = secondPiece(sceneName, found);
    int level = malformedSceneLevel;
    const char* end = piece.data() + piece.size();
    const auto [stop, error] = std::from_chars(piece.data(), end, level);
    // from_chars stops at the first character that is not a digit, so stop == end rejects a piece
    // like "07b". A number too large for int comes back as an error and also reads as level 0.
    if (found && error == std::errc{} && stop == end && !piece.empty()) return level;
    engine::Log::error("Scene \"" + std::string(sceneName) +
                       "\": no level number between its first two \"_\"; reading level 0");
    return malformedSceneLevel;
}

std::optional<Region> LevelProgressionX::readSceneRegion(std::string_view sceneName) {
    constexpr std::string_view levelScenePrefix = "Level";
    if (!isLevelSceneName(sceneName) || !sceneName.starts_with(levelScenePrefix)) return std::nullopt;
    // "LevelDesert_07_Scene" loses "Level", and the text before the next "_" is "Desert". The
    // match is exact, including upper and lower case.
    const std::string_view rest = sceneName.substr(levelScenePrefix.size());
    const std::string_view name = rest.substr(0, rest.find(namePieceSeparator));
    for (const auto& [regionName, region] : engine::EnumNames<Region>::values) {
        // Parameters is left out because it stands for the settings village and has no levels.
        if (regionName == name && region != Region::Parameters) return region;
    }
    return std::nullopt;
}

std::int64_t LevelProgressionX::currentLevel(const engine::PreferenceStore& preferences) {
    return preferences.getInt(currentLevelKey, currentLevelDefault);
}

void LevelProgressionX::applyCompletionRule(engine::PreferenceStore& preferences, Region region, int sceneLevel) {
    const std::int64_t frontier = currentLevel(preferences);
    const std::int64_t finished = globalLevel(region, sceneLevel);
    // With a frontier of 57, finishing 56 changes nothing and finishing 57 stores 58. Finishing 60
    // stores 61, which opens the levels in between as well.
    if (finished < frontier) return;
    // Only an authored level far beyond any region could pass the int range; keep the highest storable one.
    constexpr std::int64_t highestStorable = std::numeric_limits<int>::max();
    // The sum is made in 64 bits, so it can be compared with the int limit before the cast below.
    const std::int64_t raised = finished + 1 > highestStorable ? highestStorable : finished + 1;
    preferences.setInt(currentLevelKey, static_cast<int>(raised));
    preferences.save();
}

void LevelProgressionX::destroyBanner() {
    if (AdsManager* ads = AdsManager::Instance.get()) ads->DestroyBannerAd();
}

void LevelProgressionX::skip(engine::World& world) {
    // The manager is needed first because the region and level to skip are read from it.
    AdsManager* ads = AdsManager::Instance.get();
    if (!ads) {
        engine::Log::error("Skip asked in \"" + world.activeSceneName() +
                           "\" without an advertising manager; the level stays");
        return;
    }
    const engine::PreferenceStore* preferences = world.preferences();
    if (!preferences) {
        engine::Log::error("Skip asked in \"" + world.activeSceneName() +
                           "\" without a preference store; the level stays");
        return;
    }
    if (currentLevel(*preferences) == globalLevel(ads->Region, ads->CurrentSceneLevel)) {
        // No scene is requested on this path, so the level stays loaded while the advert is asked
        // for.
        ads->ShowRewardedAd();
        return;
    }
    ads->DestroyBannerAd();
    world.requestSceneLoad(nextSceneInBuild(world, ads->Region, ads->CurrentSceneLevel));
}

void LevelProgressionX::finishLevel(engine::World& world, FinishedLevel finished) {
    engine::PreferenceStore* preferences = world.preferences();
    // Nothing is returned to the caller, so closingTransition and gameEnd still load their next
    // scene when progress could not be stored.
    if (!preferences) {
        engine::Log::error("Level " + levelSceneName(finished.region, finished.sceneLevel) +
                           " finished without a preference store; progress not stored");
        return;
    }
    applyCompletionRule(*preferences, finished.region, finished.sceneLevel);
}

// Apart from the world pointer, the arguments are taken by value because the coroutine goes on
// using them after its caller has returned. The world must outlive the wait.
engine::Routine LevelProgressionX::closingTransition(engine::World* world,
                                                     engine::Ref<engine::Animator> interfaceAnimator,
                                                     std::string targetScene, std::optional<FinishedLevel> finished) {
    destroyBanner();
    // The animator is resolved and used before the wait, so its later disappearance does not
    // matter here.
    if (engine::Animator* animator = interfaceAnimator.get()) animator->setTrigger(closingTrigger);
    co_await engine::waitSeconds(closingSeconds);
    if (finished) finishLevel(*world, *finished);
    world->requestSceneLoad(std::move(targetScene));
}

engine::Routine LevelProgressionX::levelEntry(engine::World* world, Region region, int sceneLevel) {
    co_await engine::waitSeconds(levelEntrySeconds);
    std::string target = levelSceneName(region, sceneLevel);
    if (SceneManagerExtensions::IsSceneNameExisting(*world, target)) world->requestSceneLoad(std::move(target));
}

engine::Routine LevelProgressionX::gameEnd(engine::World* world, FinishedLevel finished) {
    // Storing before the wait means that quitting during the five seconds does not lose the
    // finished level, unlike in closingTransition.
    finishLevel(*world, finished);
    destroyBanner();
    co_await engine::waitSeconds(gameEndSeconds);
    world->requestSceneLoad(villageSceneName);
}

}  // namespace sixrealms
