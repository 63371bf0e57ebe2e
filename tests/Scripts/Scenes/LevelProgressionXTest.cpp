// LevelProgressionXTest.cpp: scene names both ways, level numbers, the next scene and the stored frontier.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "Scripts/Scenes/AdsManager.hpp"
#include "Scripts/Scenes/LevelProgressionX.hpp"
#include "engine/core/Log.hpp"
#include "engine/prefs/PreferenceStore.hpp"
#include "tests/support/SceneFixture.hpp"

namespace sixrealms {
namespace {

using LP = LevelProgressionX;

// The regions that have numbered level scenes. Region::Parameters is kept out, because a name such
// as LevelParameters_01_Scene must not read back as a level of any region.
constexpr Region allRegions[] = {Region::Forest, Region::Desert, Region::Tundra,
                                 Region::Cave,   Region::Swamp,  Region::Dungeon};

// Shared by two tests: in one, the name is the scene of the level itself; in the other, it is the
// scene that follows the level.
struct LevelNameCase {
    Region region;
    int level;
    const char* name;
};

TEST(LevelProgressionXTest, LevelSceneNamesUseTheRegionNameAndTwoDigits) {
    // The level is padded to two digits, so 7 becomes 07 while 10 stays as it is. Level 0 still
    // yields a name, 00, as the range is not checked here.
    const LevelNameCase cases[] = {
        {Region::Forest, 1, "LevelForest_01_Scene"},  {Region::Desert, 7, "LevelDesert_07_Scene"},
        {Region::Cave, 9, "LevelCave_09_Scene"},      {Region::Cave, 10, "LevelCave_10_Scene"},
        {Region::Dungeon, 50, "LevelDungeon_50_Scene"}, {Region::Tundra, 0, "LevelTundra_00_Scene"},
    };
    for (const LevelNameCase& c : cases) {
        EXPECT_EQ(LP::levelSceneName(c.region, c.level), c.name);
    }
}

TEST(LevelProgressionXTest, VillageCharactersLeadToTheSelectionOrTheSettingsVillage) {
    // Parameters breaks the pattern of the other regions: it has no level selection, so its
    // character leads to a village scene instead.
    const std::pair<Region, const char*> cases[] = {
        {Region::Forest, "LevelsForestScene"}, {Region::Desert, "LevelsDesertScene"},
        {Region::Tundra, "LevelsTundraScene"}, {Region::Cave, "LevelsCaveScene"},
        {Region::Swamp, "LevelsSwampScene"},   {Region::Dungeon, "LevelsDungeonScene"},
        {Region::Parameters, "ParametersVillageScene"},
    };
    for (const auto& [region, name] : cases) {
        EXPECT_EQ(LP::regionEntrySceneName(region), name) << engine::enumName(region);
    }
}

TEST(LevelProgressionXTest, EveryLevelNameReadsBackToItsLevelWithoutLogging) {
    // The capture spans both loops, so one message logged for any region or level fails the final
    // check.
    engine::LogCapture log;
    for (Region region : allRegions) {
        for (int level = 1; level <= levelsPerRegion; ++level) {
            const std::string name = LP::levelSceneName(region, level);
            EXPECT_TRUE(LP::hasSceneLevel(name)) << name;
            EXPECT_TRUE(LP::isLevelSceneName(name)) << name;
            EXPECT_EQ(LP::readSceneLevel(name), level) << name;
        }
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST(LevelProgressionXTest, ALevelSceneNameTellsItsRegionAndNoOtherNameDoes) {
    for (Region region : allRegions) {
        EXPECT_EQ(LP::readSceneRegion(LP::levelSceneName(region, 7)), region) << engine::enumName(region);
    }
    // Near misses: selection scenes start with the plural "Levels", Parameters is a region without
    // levels, Moon is no region, and the rest lack the suffix, swap the order of the parts or
    // leave the region out.
    const char* others[] = {"VillageScene", "LevelsDesertScene", "ParametersVillageScene", "LevelParameters_01_Scene",
                            "LevelMoon_01_Scene", "LevelDesert_01", "DesertLevel_01_Scene", "Level_01_Scene"};
    for (const char* name : others) EXPECT_EQ(LP::readSceneRegion(name), std::nullopt) << name;
}

TEST(LevelProgressionXTest, OnlyLevelScenesCarryALevelNumber) {
    // The constants are wrapped in std::string because a braced list in a range-for must have a
    // single element type.
    for (const std::string& name : {std::string(LP::villageSceneName), std::string(LP::parametersVillageSceneName),
                                   LP::levelSelectionSceneName(Region::Swamp)}) {
        EXPECT_FALSE(LP::hasSceneLevel(name)) << name;
        EXPECT_FALSE(LP::isLevelSceneName(name)) << name;
    }
}

TEST(LevelProgressionXTest, NameWithoutANumberReadsZeroAndLogsOneErrorNamingIt) {
    // In turn: no number field, an empty field, a letter before the digit, a letter after it, a
    // number too large for an int, and a name that stops before its number. Digits mixed with
    // letters must not be read in part.
    const char* names[] = {"VillageScene", "Level__Scene", "LevelForest_x7_Scene", "LevelForest_7x_Scene",
                           "LevelForest_99999999999_Scene", "LevelForest_"};
    for (const char* name : names) {
        // A new capture for each name keeps the count below at one error per name instead of a
        // running total.
        engine::LogCapture log;
        EXPECT_EQ(LP::readSceneLevel(name), 0) << name;
        // Fatal on purpose: the next checks index the first line, which does not exist if nothing
        // was logged.
        ASSERT_EQ(log.lines().size(), 1u) << name;
        EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error) << name;
        EXPECT_NE(log.lines()[0].text.find(name), std::string::npos) << log.lines()[0].text;
    }
}

TEST(LevelProgressionXTest, GlobalNumbersRunFromOneToThreeHundredAndBack) {
    // A global number is the region's position times fifty plus the level: Desert is region 1, so
    // its level 50 is 1 * 50 + 50 = 100, and Parameters, region 6, starts at 301, just past the
    // last real level.
    EXPECT_EQ(LP::globalLevel(Region::Forest, 1), 1);
    EXPECT_EQ(LP::globalLevel(Region::Desert, 50), 100);
    EXPECT_EQ(LP::globalLevel(Region::Dungeon, 50), 300);
    EXPECT_EQ(LP::globalLevel(Region::Parameters, 1), 301);
    // The way back acts as (global - 1) / 50, so 50 still belongs to region 0 and 51 opens region
    // 1. The pairs sit on both sides of such borders, where an off-by-one would show.
    const std::pair<std::int64_t, std::int64_t> regionOf[] = {{1, 0}, {50, 0}, {51, 1}, {300, 5}, {301, 6}};
    for (const auto& [global, region] : regionOf) {
        EXPECT_EQ(LP::regionNumberOfGlobalLevel(global), region) << global;
    }
}

TEST(LevelProgressionXTest, NextSceneIsTheFollowingLevelOrTheVillageAfterFifty) {
    // Level 0 leads to level 1. INT_MAX is there because adding one to it overflows an int, so the
    // limit of fifty must hold without relying on that sum.
    const LevelNameCase cases[] = {
        {Region::Forest, 3, "LevelForest_04_Scene"}, {Region::Cave, 9, "LevelCave_10_Scene"},
        {Region::Swamp, 49, "LevelSwamp_50_Scene"},  {Region::Desert, 50, "VillageScene"},
        {Region::Forest, 0, "LevelForest_01_Scene"}, {Region::Dungeon, INT_MAX, "VillageScene"},
    };
    for (const LevelNameCase& c : cases) {
        EXPECT_EQ(LP::nextLevelSceneName(c.region, c.level), c.name) << c.level;
    }
}

struct CompletionCase {
    const char* label;
    // Empty means that the key is not written at all, so the rule starts from the default
    // frontier.
    std::optional<int> stored;
    Region region;
    int level;
    int expected;
};

TEST(LevelProgressionXTest, ALevelWhoseSuccessorIsNotBuiltLeadsToItsSelectionElseTheVillage) {
    struct Case {
        const char* name;
        // The scenes added to the build for this case. The village is not listed, because the test
        // adds it to each case as the last resort.
        std::vector<const char*> builtScenes;
        Region region;
        int level;
        const char* expected;
        // Whether exactly one Info line is expected. Falling back from a missing level is
        // reported; going to the village after level fifty is the normal route and stays silent.
        bool saysSo;
    };
    const Case cases[] = {
        {"next level built", {"LevelForest_06_Scene", "LevelsForestScene"}, Region::Forest, 5,
         "LevelForest_06_Scene", false},
        {"next level missing", {"LevelsForestScene"}, Region::Forest, 5, "LevelsForestScene", true},
        {"selection missing too", {}, Region::Desert, 5, "VillageScene", true},
        {"after fifty the village, built or not", {}, Region::Cave, 50, "VillageScene", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own fixture, or scenes added for an earlier case would still count
        // as built.
        testsupport::SceneFixture fixture;
        for (const char* scene : c.builtScenes) {
            fixture.addScene(std::string(R"({"scene": ")") + scene + R"(", "objects": []})");
        }
        fixture.addScene(R"({"scene": "VillageScene", "objects": []})");
        EXPECT_EQ(LP::nextSceneInBuild(fixture.world, c.region, c.level), c.expected);
        EXPECT_EQ(fixture.log.count(engine::LogLevel::Info), c.saysSo ? 1u : 0u);
    }
}

TEST(LevelProgressionXTest, CompletionRaisesTheFrontierOnlyFromItAndSavesAtOnce) {
    // Each expected value is the larger of the stored frontier and the finished level's global
    // number plus one. Desert 50 is global 100, so 100 becomes 101; Forest 3 would give 4, so a
    // stored 10 stays; Forest 5 over a stored 3 gives 6.
    const CompletionCase cases[] = {
        {"fresh install finishes the first level", std::nullopt, Region::Forest, 1, 2},
        {"frontier level", 3, Region::Forest, 3, 4},
        {"replayed level", 10, Region::Forest, 3, 10},
        {"last level of a region", 100, Region::Desert, 50, 101},
        {"last level of the game", 300, Region::Dungeon, 50, 301},
        {"beyond the frontier", 3, Region::Forest, 5, 6},
        {"stored value above everything is kept", 1000, Region::Dungeon, 50, 1000},
    };
    for (const CompletionCase& c : cases) {
        testsupport::SceneFixture fixture;
        engine::PreferenceStore& prefs = fixture.preferences();
        if (c.stored) prefs.setInt(LP::currentLevelKey, *c.stored);
        // Saving first leaves the store clean, so an unsaved change found afterwards can only come
        // from the completion rule.
        ASSERT_TRUE(prefs.save());

        LP::applyCompletionRule(prefs, c.region, c.level);

        EXPECT_FALSE(prefs.dirty()) << c.label;
        // A second store reads the file again, which shows that the value reached the disk and not
        // just the memory of the first store.
        const engine::PreferenceStore reopened(prefs.file());
        EXPECT_EQ(reopened.getInt(LP::currentLevelKey, LP::currentLevelDefault), c.expected) << c.label;
    }
}

TEST(LevelProgressionXTest, FrontierDefaultsToOneAndIsReadUnclamped) {
    testsupport::SceneFixture fixture;
    EXPECT_EQ(LP::currentLevel(fixture.preferences()), 1);
    // Stored numbers are outside input: the arithmetic on them must not wrap at either end.
    fixture.preferences().setInt(LP::currentLevelKey, INT_MIN);
    // The stored minimum comes back as it is, not raised to 1, and subtracting one gives
    // -2147483649, which only a type wider than 32 bits can hold.
    EXPECT_EQ(LP::currentLevel(fixture.preferences()) - 1, std::int64_t{INT_MIN} - 1);
    fixture.preferences().setInt(LP::currentLevelKey, INT_MAX);
    // Parameters is region 6, so its level 0 has global number 6 * 50 + 0 = 300, the amount
    // subtracted on the expected side.
    EXPECT_EQ(LP::currentLevel(fixture.preferences()) - LP::globalLevel(Region::Parameters, 0),
              std::int64_t{INT_MAX} - 300);
}

// Starts each test in Forest level 3 with a saved frontier of 3, so finishing the level moves the
// frontier to 4. Level 4 and the village are added to the build as possible destinations.
class LevelProgressionXRoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The Marker object lets a test confirm that the contents of level 4 were loaded, beyond
        // the name of the active scene.
        fixture.addScene(R"({"scene": "LevelForest_04_Scene", "objects": [{"name": "Marker"}]})");
        fixture.addScene(R"({"scene": "VillageScene", "objects": [{"name": "Village"}]})");
        ASSERT_TRUE(fixture.loadScene(R"({
            "scene": "LevelForest_03_Scene",
            "objects": [{"name": "Interface", "components": {"Animator": {}}}]
        })"));
        fixture.preferences().setInt(LP::currentLevelKey, 3);
        // The save matters because storedFrontier() reads the file: tests that expect progress to
        // stay put must find the 3 there.
        ASSERT_TRUE(fixture.preferences().save());
    }

    engine::Animator& interfaceAnimator() { return fixture.component<engine::Animator>("Interface"); }

    // The routine always runs on the Interface animator, while the animator passed in is the one
    // asked to play the fade and may be null. An empty finished level means a plain scene change
    // that records no progress.
    void start(engine::Ref<engine::Animator> animator, std::optional<LP::FinishedLevel> finished) {
        interfaceAnimator().startRoutine(LP::closingTransition(
            &fixture.world, animator, LP::nextLevelSceneName(Region::Forest, 3), finished));
    }

    // Opens the preference file anew, so it reports what was saved and not what the running game
    // holds in memory.
    int storedFrontier() const {
        const engine::PreferenceStore reopened(fixture.dataDirectory() / engine::PreferenceStore::fileName);
        return reopened.getInt(LP::currentLevelKey, LP::currentLevelDefault);
    }

    testsupport::SceneFixture fixture;
};

TEST_F(LevelProgressionXRoutineTest, WinPlaysTheFadeThenStoresProgressAndLoadsTheNextLevel) {
    start(interfaceAnimator(), LP::FinishedLevel{Region::Forest, 3});
    // Checked before any time passes: the routine sets the trigger as soon as it starts, ahead of
    // its wait.
    EXPECT_EQ(interfaceAnimator().triggerCount(LP::closingTrigger), 1);

    fixture.seconds(0.4);
    EXPECT_EQ(fixture.world.activeSceneName(), "LevelForest_03_Scene");
    // Even the value in memory is still 3 here, so progress is recorded after the fade and not
    // when the routine starts.
    EXPECT_EQ(fixture.preferences().getInt(LP::currentLevelKey), 3);

    // Now 0.6 s in total. The two checks place the end of the wait between 0.4 s and 0.6 s without
    // fixing the exact frame.
    fixture.seconds(0.2);
    EXPECT_EQ(fixture.world.activeSceneName(), "LevelForest_04_Scene");
    EXPECT_NE(fixture.find("Marker"), nullptr);
    EXPECT_EQ(storedFrontier(), 4);
}

TEST_F(LevelProgressionXRoutineTest, PlainSceneChangeWithoutAnInterfaceLeavesProgressAlone) {
    // No animator to fade and no level finished: the wait and the scene change must still happen.
    start(nullptr, std::nullopt);
    fixture.seconds(0.6);
    EXPECT_EQ(fixture.world.activeSceneName(), "LevelForest_04_Scene");
    EXPECT_EQ(storedFrontier(), 3);
}

TEST_F(LevelProgressionXRoutineTest, LevelEntryWaitsThenLoadsOnlyALevelOfTheBuild) {
    interfaceAnimator().startRoutine(LP::levelEntry(&fixture.world, Region::Forest, 5));
    // Longer than the entry wait, so still being in level 3 means that the load was refused and
    // not that it is yet to come. Level 5 is not in the build.
    fixture.seconds(0.6);
    EXPECT_EQ(fixture.world.activeSceneName(), "LevelForest_03_Scene");

    interfaceAnimator().startRoutine(LP::levelEntry(&fixture.world, Region::Forest, 4));
    fixture.seconds(0.4);
    EXPECT_EQ(fixture.world.activeSceneName(), "LevelForest_03_Scene");
    fixture.seconds(0.2);
    EXPECT_EQ(fixture.world.activeSceneName(), "LevelForest_04_Scene");
}

TEST_F(LevelProgressionXRoutineTest, GameEndStoresProgressAtOnceAndReturnsToTheVillageAfterTheDialog) {
    interfaceAnimator().startRoutine(LP::gameEnd(&fixture.world, LP::FinishedLevel{Region::Forest, 3}));
    // No frame has run since the routine started, so the frontier was written and saved before the
    // first wait. A player who quits during the dialog keeps the progress.
    EXPECT_EQ(storedFrontier(), 4);
    EXPECT_EQ(interfaceAnimator().triggerCount(LP::closingTrigger), 0);

    // The checks at 4.9 s and 5.1 s enclose the length of the wait before the village loads.
    fixture.seconds(4.9);
    EXPECT_EQ(fixture.world.activeSceneName(), "LevelForest_03_Scene");
    fixture.seconds(0.2);
    EXPECT_EQ(fixture.world.activeSceneName(), "VillageScene");
}

/// Level 3 of the forest, its next level in the build, and a stored frontier.
struct SkipLevel {
    // Checks here use EXPECT because the ASSERT macros return from the function, which a
    // constructor does not allow.
    SkipLevel(bool withAdvertisingManager, int frontier) {
        fixture.addScene(R"({"scene": "LevelForest_04_Scene", "objects": [{"name": "Marker"}]})");
        const std::string managers = withAdvertisingManager
                                         ? R"({"name": "Managers", "components": {"AdsManager": {}}})"
                                         : R"({"name": "Interface"})";
        EXPECT_TRUE(fixture.loadScene(R"({"scene": "LevelForest_03_Scene", "objects": [)" + managers + "]}"));
        // Instance is used only when the scene just loaded holds a manager, so this line has to
        // follow the load.
        if (withAdvertisingManager) AdsManager::Instance->CurrentSceneLevel = 3;
        fixture.preferences().setInt(LP::currentLevelKey, frontier);
        EXPECT_TRUE(fixture.preferences().save());
        // One frame runs before the log is cleared, so messages from setting up are not counted
        // among those of the skip.
        fixture.frames(1);
        fixture.log.clear();
    }

    int storedFrontier() const {
        const engine::PreferenceStore reopened(fixture.dataDirectory() / engine::PreferenceStore::fileName);
        return reopened.getInt(LP::currentLevelKey, LP::currentLevelDefault);
    }

    testsupport::SceneFixture fixture;
};

struct SkipCase {
    int frontier;
    const char* sceneAfter;
    bool advertAsked;
};

TEST(LevelProgressionXSkipTest, SkipAsksForTheAdvertOnlyOnTheFrontierAndNeverStoresProgress) {
    // No advert has been loaded, so asking for one shows in the log as "not ready".
    const SkipCase cases[] = {
        {3, "LevelForest_03_Scene", true},    // the frontier
        {10, "LevelForest_04_Scene", false},  // finished before
        {2, "LevelForest_04_Scene", false},   // beyond the frontier is no frontier either
    };
    for (const SkipCase& c : cases) {
        SkipLevel level(true, c.frontier);

        LP::skip(level.fixture.world);
        // The scene is checked after one frame, which gives a requested change time to take
        // effect.
        level.fixture.frames(1);

        EXPECT_EQ(level.fixture.world.activeSceneName(), c.sceneAfter) << c.frontier;
        EXPECT_EQ(level.fixture.log.contains("Rewarded ad is not ready yet.", engine::LogLevel::Error),
                  c.advertAsked)
            << c.frontier;
        EXPECT_EQ(level.storedFrontier(), c.frontier);
        // A change left unsaved in memory would escape the file check above, so the store must
        // also be clean.
        EXPECT_FALSE(level.fixture.preferences().dirty()) << c.frontier;
    }
}

TEST(LevelProgressionXSkipTest, SkipWithoutAnAdvertisingManagerLogsAndStays) {
    // Frontier 3 is the level being played, the case in which skipping has to ask for an advert
    // and therefore needs the manager.
    SkipLevel level(false, 3);

    LP::skip(level.fixture.world);
    level.fixture.frames(1);

    EXPECT_EQ(level.fixture.world.activeSceneName(), "LevelForest_03_Scene");
    EXPECT_EQ(level.fixture.log.count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(level.fixture.log.contains("LevelForest_03_Scene", engine::LogLevel::Error));
}

}  // namespace
}  // namespace sixrealms
