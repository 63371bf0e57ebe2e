// TestScriptTest.cpp: the debug buttons that rewrite the stored frontier.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>
#include <vector>

#include "Scripts/Tests/TestScript.hpp"
#include "engine/prefs/PreferenceStore.hpp"
#include "tests/support/SceneFixture.hpp"

namespace sixrealms {
namespace {

// Drives TestScript both through a simulated click and by direct calls, then compares CurrentLevel
// in the live preference store with the value in a second store opened on the same file. That
// second read separates what was saved from what is held only in memory. The fixture loads the
// scene before each test, so the Tools object is in place. The point is the centre of the button,
// whose offsets run from 100 to 200 on both axes.
constexpr engine::Vector2 buttonPoint{150.0f, 150.0f};

/// A test scene whose one button calls SetCurrentLevel.
constexpr const char* debugScene = R"({"scene": "DebugScene", "objects": [
    {"name": "Tools", "components": {"TestScript": {}}},
    {"name": "NextRegion", "components": {
        "UIElement": {"anchorMin": [0, 0], "anchorMax": [0, 0], "offsetMin": [100, 100], "offsetMax": [200, 200]},
        "Button": {"onClick": [{"target": "@Tools", "component": "TestScript", "operation": "SetCurrentLevel"}]}}}]})";

class TestScriptTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test looks up Tools in a scene
    // that did not load.
    void SetUp() override { ASSERT_TRUE(fixture.loadScene(debugScene)); }

    TestScript& tools() { return fixture.component<TestScript>("Tools"); }
    /// What a later launch reads from disk.
    std::unique_ptr<engine::PreferenceStore> saved() {
        return std::make_unique<engine::PreferenceStore>(fixture.preferences().file());
    }
    // The fallback of -1 is no expected level, so a missing key cannot pass for a stored one.
    int storedLevel() { return fixture.preferences().getInt("CurrentLevel", -1); }

    testsupport::SceneFixture fixture;
};

TEST_F(TestScriptTest, RepeatedNextRegionWalksTheRegionsThenStaysAtTheEnd) {
    std::vector<int> walked;
    // Nothing is stored at the start, so the first press gives 51 and the sixth 301; the last two
    // show that the value no longer moves.
    for (int press = 0; press < 8; ++press) {
        fixture.pointerDown(buttonPoint);
        fixture.pointerUp(buttonPoint);
        walked.push_back(saved()->getInt("CurrentLevel", -1));
    }
    EXPECT_EQ(walked, (std::vector<int>{51, 101, 151, 201, 251, 301, 301, 301}));
}

struct FrontierCase {
    // Empty means the key is absent, which is a different case from a stored 0.
    std::optional<int> stored;
    int expected;
};

TEST_F(TestScriptTest, NextRegionStoresTheFirstLevelOfTheFollowingRegionAndSaves) {
    // From 1 to 300 the result is the next multiple of 50 plus one: 50 gives 51, and 51 gives 101.
    // Lower values and a missing key also give 51, while 301 and above stay as they are, so
    // INT_MAX must not wrap.
    const FrontierCase cases[] = {
        {std::nullopt, 51}, {INT_MIN, 51}, {0, 51},     {1, 51},     {50, 51},   {51, 101},
        {100, 101},         {101, 151},    {200, 201},  {250, 251},  {251, 301}, {300, 301},
        {301, 301},         {302, 302},    {INT_MAX, INT_MAX},
    };
    for (const FrontierCase& c : cases) {
        // Removes what the previous case left behind, so that an empty stored value really means
        // no key.
        fixture.preferences().deleteAll();
        if (c.stored) fixture.preferences().setInt("CurrentLevel", *c.stored);
        tools().SetCurrentLevel();
        const int before = c.stored.value_or(-1);
        EXPECT_EQ(storedLevel(), c.expected) << before;
        EXPECT_FALSE(fixture.preferences().dirty()) << before << ": saved in every case";
        EXPECT_EQ(saved()->getInt("CurrentLevel", -1), c.expected) << before;
    }
}

TEST_F(TestScriptTest, MaxMarksEveryLevelFinishedAndSaves) {
    fixture.preferences().setInt("CurrentLevel", 7);
    // 301 is also where repeated SetCurrentLevel presses stop.
    tools().SetCurrentLevelMax();
    EXPECT_EQ(saved()->getInt("CurrentLevel", -1), 301);
}

TEST_F(TestScriptTest, DeleteAllForgetsEveryPreferenceWithoutSaving) {
    engine::PreferenceStore& preferences = fixture.preferences();
    preferences.setInt("CurrentLevel", 120);
    preferences.setFloat("AudioSourceVolume", 0.3f);
    preferences.setString("selected-locale", "fr");
    // Puts 120 in the file first; the last check needs a saved value that the deletion leaves
    // alone.
    ASSERT_TRUE(preferences.save());

    tools().DeleteAllLevels();

    EXPECT_TRUE(preferences.keys().empty());
    EXPECT_EQ(preferences.getInt("CurrentLevel", 1), 1);
    EXPECT_EQ(saved()->getInt("CurrentLevel", -1), 120) << "the file changes only at the next save";
}

TEST_F(TestScriptTest, WithoutAStoreEachOperationSaysSoAndDoesNothing) {
    // Only the world loses its store; the fixture keeps its own, which lets the last check confirm
    // that nothing was written.
    fixture.world.setPreferences(nullptr);
    tools().SetCurrentLevel();
    tools().SetCurrentLevelMax();
    tools().DeleteAllLevels();
    EXPECT_EQ(fixture.log.count(engine::LogLevel::Error), 3u);
    EXPECT_TRUE(fixture.log.contains("TestScript.SetCurrentLevel on \"Tools\"", engine::LogLevel::Error));
    EXPECT_FALSE(fixture.preferences().hasKey("CurrentLevel"));
}

}  // namespace
}  // namespace sixrealms
