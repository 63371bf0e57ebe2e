// TilemapCameraTest.cpp: the grid fit at each aspect ratio, the level-scene position and when the camera refits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Scripts/Scenes/TilemapCamera.hpp"
#include "engine/view/Camera.hpp"
#include "tests/support/SceneFixture.hpp"

namespace sixrealmstest {
namespace {

using sixrealms::TilemapCamera;

// Checks how the tilemap camera picks its orthographic size and position, using small scenes built
// as JSON text and a screen whose width is the aspect times a fixed height. Tests load a scene,
// change one thing such as the screen, the grid or the enabled state, and compare the size with a
// value worked out by hand. To tell a refit from no refit, several first overwrite the size with
// 99, which no expected fit equals.
constexpr float screenHeight = 1000.0f;
constexpr const char* cameraPath = "Main Camera";

// The camera components are pasted in front of the TilemapCamera entry, so the text must end with
// a comma or be empty; empty gives an object with no Camera. The position (3, 4, -10) is what
// tests expect back where the camera must not move.
std::string cameraScene(const std::string& sceneName, const std::string& tilemapFields = "{}",
                        const std::string& cameraComponents = R"("Camera": {"orthographicSize": 5},)") {
    return R"({"scene": ")" + sceneName + R"(", "objects": [{"name": "Main Camera", "tag": "MainCamera",
        "position": [3, 4, -10], "components": {)" +
           cameraComponents + R"( "TilemapCamera": )" + tilemapFields + "}}]}";
}

class TilemapCameraTest : public ::testing::Test {
protected:
    // The screen size is set before the scene loads so that the first fit already sees the wanted
    // aspect. A failed ASSERT here returns only from this helper; the calling test goes on.
    void load(float aspect, const std::string& scene = cameraScene("LevelForest_01_Scene")) {
        fixture.world.setScreenSize({aspect * screenHeight, screenHeight});
        ASSERT_TRUE(fixture.loadScene(scene));
    }
    engine::Camera& camera() { return fixture.component<engine::Camera>(cameraPath); }
    TilemapCamera& tilemapCamera() { return fixture.component<TilemapCamera>(cameraPath); }

    testsupport::SceneFixture fixture;
};

TEST_F(TilemapCameraTest, FitsTheGridToTheAspectRatio) {
    struct Case {
        float aspect;
        const char* fields;
        float halfHeight;
        const char* why;
    };
    // The expected sizes follow from a column fit of (columns + 2) / (2 × aspect), used when above
    // 12, otherwise a row fit of (rows + 2) / 2, plus 1.5 either way. With 43 columns and 22 rows,
    // aspect 2 gives 45 / 4 = 11.25, so the row fit 24 / 2 = 12 makes 13.5. At 1.5 it is 45 / 3 =
    // 15, so 16.5. These values are exact in float, which lets the check compare without a
    // tolerance.
    const std::vector<Case> cases = {
        {2.0f, "{}", 13.5f, "columns fit in 11.25, not above 12: the row fit 12, plus 1.5"},
        {1.5f, "{}", 16.5f, "columns need 15, plus 1.5"},
        {1.875f, "{}", 13.5f, "columns need exactly 12, which is not above 12: the row fit"},
        {2.0f, R"({"columnNumber": 60})", 17.0f, "62 columns with margin need 15.5"},
        {2.0f, R"({"rowNumber": 30})", 17.5f, "the row fit of 30 rows is 16"},
        {1.875f, R"({"rowNumber": 30})", 17.5f, "a column fit of exactly 12 gives way to any row fit"},
    };
    for (const Case& c : cases) {
        testsupport::SceneFixture own;
        own.world.setScreenSize({c.aspect * screenHeight, screenHeight});
        ASSERT_TRUE(own.loadScene(cameraScene("LevelForest_01_Scene", c.fields)));
        EXPECT_EQ(own.component<engine::Camera>(cameraPath).orthographicSize, c.halfHeight)
            << "aspect " << c.aspect << " " << c.fields << ": " << c.why;
    }
}

TEST_F(TilemapCameraTest, OnlyLevelScenesMoveTheCameraToTheLevelOrigin) {
    struct Case {
        const char* scene;
        engine::Vector3 position;
    };
    // Both names that start with "Level" and end in "_Scene" move the camera. "Level_SceneBackup"
    // contains both pieces but does not end in the second, so it keeps the authored position.
    const std::vector<Case> cases = {
        {"LevelForest_01_Scene", {0.5f, -1.0f, -1.0f}},
        {"LevelDungeon_50_Scene", {0.5f, -1.0f, -1.0f}},
        {"VillageScene", {3.0f, 4.0f, -10.0f}},
        {"ParametersVillageScene", {3.0f, 4.0f, -10.0f}},
        {"Level_SceneBackup", {3.0f, 4.0f, -10.0f}},
    };
    for (const Case& c : cases) {
        testsupport::SceneFixture own;
        ASSERT_TRUE(own.loadScene(cameraScene(c.scene)));
        EXPECT_EQ(own.object(cameraPath).position(), c.position) << c.scene;
    }
}

TEST_F(TilemapCameraTest, ARotationRefitsOnTheNextFrameAndAnUnchangedScreenRefitsNothing) {
    load(2.0f);
    ASSERT_EQ(camera().orthographicSize, 13.5f);
    camera().orthographicSize = 99.0f;
    fixture.frames(3);
    EXPECT_EQ(camera().orthographicSize, 99.0f);

    fixture.world.setScreenSize({1.5f * screenHeight, screenHeight});
    // Setting the screen size alone changes nothing; the camera notices it when a frame runs.
    EXPECT_EQ(camera().orthographicSize, 99.0f);
    fixture.frames(1);
    EXPECT_EQ(camera().orthographicSize, 16.5f);
}

TEST_F(TilemapCameraTest, NewColumnsOrRowsRefitAndTheSameValueDoesNothing) {
    load(2.0f);
    camera().orthographicSize = 99.0f;
    // 43 and 22 are the values the camera already has, so the marker 99 must survive both calls.
    tilemapCamera().setColumnNumber(43.0f);
    tilemapCamera().setRowNumber(22.0f);
    EXPECT_EQ(camera().orthographicSize, 99.0f);

    // A new value refits inside the setter, with no frame run: 62 / 4 = 15.5, plus 1.5 is 17.
    tilemapCamera().setColumnNumber(60.0f);
    EXPECT_EQ(tilemapCamera().ColumnNumber(), 60.0f);
    EXPECT_EQ(camera().orthographicSize, 17.0f);
    // The row fit would now be 32 / 2 = 16 and give 17.5, so an unchanged 17 shows that the column
    // fit still decides.
    tilemapCamera().setRowNumber(30.0f);
    EXPECT_EQ(tilemapCamera().RowNumber(), 30.0f);
    EXPECT_EQ(camera().orthographicSize, 17.0f) << "the column fit 15.5 is above 12: rows do not count";
}

TEST_F(TilemapCameraTest, ReEnablingRefits) {
    load(2.0f);
    camera().orthographicSize = 99.0f;
    tilemapCamera().setEnabled(false);
    // No frame runs before the check, so the refit has to happen during the enabling itself.
    tilemapCamera().setEnabled(true);
    EXPECT_EQ(camera().orthographicSize, 13.5f);
}

TEST_F(TilemapCameraTest, AScreenWithoutWidthKeepsTheLastFitUntilItHasOne) {
    load(2.0f);
    // A width of 0 makes the aspect 0, for which the column fit has no finite value. The last size
    // must stay, and five frames in this state may log only one error.
    fixture.world.setScreenSize({0.0f, screenHeight});
    fixture.frames(5);
    EXPECT_EQ(camera().orthographicSize, 13.5f);
    EXPECT_TRUE(fixture.log.contains("cannot fit the grid", engine::LogLevel::Error));
    EXPECT_EQ(fixture.log.count(engine::LogLevel::Error), 1u);

    fixture.world.setScreenSize({1.5f * screenHeight, screenHeight});
    fixture.frames(1);
    EXPECT_EQ(camera().orthographicSize, 16.5f);
}

// Loading, an explicit refresh and three frames together may log a single error. The position also
// stays as authored, although the scene's name is one that would otherwise move the camera.
TEST_F(TilemapCameraTest, WithoutACameraItLogsOnceAndDoesNothing) {
    load(2.0f, cameraScene("LevelForest_01_Scene", "{}", ""));
    tilemapCamera().RefreshCamera();
    fixture.frames(3);
    EXPECT_EQ(fixture.log.count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(fixture.log.contains("no Camera on the same object", engine::LogLevel::Error));
    EXPECT_EQ(fixture.object(cameraPath).position(), engine::Vector3(3.0f, 4.0f, -10.0f));
}

}  // namespace
}  // namespace sixrealmstest
