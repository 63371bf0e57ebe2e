// LevelButtonControllerTest.cpp: level buttons: locked, frontier and finished looks, touches and the level entry.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "Scripts/Scenes/LevelButtonController.hpp"
#include "Scripts/Scenes/LevelProgressionX.hpp"
#include "Scripts/Scenes/ResourcesManager.hpp"
#include "engine/assets/SpriteFolder.hpp"
#include "engine/localization/LocalizationService.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/Camera.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "tests/support/SceneFixture.hpp"
#include "tests/support/PngBytes.hpp"

namespace sixrealms {
namespace {

using testsupport::pngHeaderBytes;

using LP = LevelProgressionX;

/// Every look of the given regions' buttons, in the catalogue's first folder.
void addButtonSprites(testsupport::SceneFixture& fixture, const std::vector<std::string>& packs) {
    // Five looks per region, numbered as the tests below expect: 0 locked, 1 frontier at rest, 2
    // frontier pressed, 3 finished at rest, 4 finished pressed.
    constexpr int looks = 5;
    // Only the first catalogue folder is filled. The catalogue reports the others as absent, which
    // is why buttonErrors() filters the log instead of counting every error.
    const std::string folder =
        std::string(ResourcesManager::resourcesFolder) + std::string(ResourcesManager::spriteFolders()[0]);
    std::vector<std::string> files;
    // The pack "desert_button" gives "desert_button_0.png" to "desert_button_4.png". Tests compare
    // sprite names without the extension.
    for (const std::string& pack : packs) {
        for (int index = 0; index < looks; ++index) files.push_back(pack + "_" + std::to_string(index) + ".png");
    }
    engine::Json list;
    list["sprites"] = files;
    fixture.addFile(engine::SpriteFolder::indexPath(folder), list.dump());
    // Each file named in the index also has to exist. A PNG header is enough, since these tests
    // compare sprite names and never look at pixels.
    for (const std::string& file : files) fixture.addFile(folder + "/" + file, pngHeaderBytes());
}

/// Error lines of the buttons themselves (the catalogue of a test reports its absent folders on its own).
std::size_t buttonErrors(const engine::LogCapture& log) {
    std::size_t count = 0;
    for (const engine::LogCapture::Line& line : log.lines()) {
        // A line counts only if its text names the controller, so rewording the controller's
        // messages without that name would make the zero-error checks pass for nothing.
        if (line.level == engine::LogLevel::Error && line.text.find("LevelButtonController") != std::string::npos) {
            ++count;
        }
    }
    return count;
}

// One button to build: name is the object's name and the path used to find it, region is spelled
// as in scene names ("Desert"), and level counts from 1 within its region. The strings go into
// JSON unescaped, so they must hold no quotes or backslashes.
struct ButtonSpec {
    const char* name;
    const char* region;
    int level;
};

/// World buttons side by side, two tiles apart, each touched through its collider and drawn by its child.
std::string selectionScene(const std::vector<ButtonSpec>& buttons, bool withCatalogue = true) {
    // The camera comes first and without a leading comma; every later object brings its own, so
    // the list stays valid JSON with no catalogue or no buttons. Touch positions are computed
    // through this camera.
    std::string objects = R"({"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
                              "components": {"Camera": {"orthographicSize": 5}}})";
    if (withCatalogue) objects += R"(, {"name": "Managers", "components": {"ResourcesManager": {}}})";
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const ButtonSpec& b = buttons[i];
        // Button i has its corner at x = 2 * i, and the collider's offset moves its unit box half
        // a tile up and right. Button 1 thus covers x 2 to 3, leaving 3 to 4 free as a gap.
        objects += R"(, {"name": ")" + std::string(b.name) + R"(", "position": [)" + std::to_string(2 * i) +
                   R"(, 0], "components": {"BoxCollider": {"size": [1, 1], "offset": [0.5, 0.5]},
                      "LevelButtonController": {"Level": )" +
                   std::to_string(b.level) + R"(, "Region": ")" + b.region + R"("}},
                   "children": [{"name": "Sprite", "components": {"SpriteRenderer": {"sprite": "authored"}}}]})";
    }
    // The scene keeps this name whatever regions its buttons have, so a test can tell that nothing
    // was loaded by finding the name unchanged.
    return R"({"scene": "LevelsDesertScene", "objects": [)" + objects + "]}";
}

// Each test gets a fresh fixture, so preferences, log and scenes do not carry over. The usual
// order is to add target scenes, call open(), then touch at on() or between() and read look().
class LevelButtonControllerTest : public ::testing::Test {
protected:
    void SetUp() override { addButtonSprites(fixture, {"forest_button", "desert_button", "tundra_button"}); }

    // The frontier is stored before the scene loads, and looks are read only after one frame has
    // run. currentLevel counts across regions with fifty levels each, so 57 means Desert 7.
    void open(const std::vector<ButtonSpec>& buttons, int currentLevel) {
        fixture.preferences().setInt(LP::currentLevelKey, currentLevel);
        ASSERT_TRUE(fixture.loadScene(selectionScene(buttons)));
        fixture.frames(1);
    }

    // Reads the child that draws the button, so it fits only scenes from selectionScene(), and
    // only while that scene is still loaded.
    const std::string& look(const std::string& button) {
        return fixture.component<engine::SpriteRenderer>(button + "/Sprite").sprite;
    }
    // Screen position of the middle of the collider, half a tile from the object's corner on both
    // axes.
    engine::Vector2 on(const std::string& button) {
        const engine::Vector3 corner = fixture.object(button).position();
        return fixture.component<engine::Camera>("Camera").worldToScreen(corner + engine::Vector3(0.5f, 0.5f, 0.0f));
    }
    // Screen position in the gap to the right of the button: for a corner at x = 0 it is x = 1.5,
    // past the collider's edge at 1 and before a neighbour at 2.
    engine::Vector2 between(const std::string& button) {
        const engine::Vector3 corner = fixture.object(button).position();
        return fixture.component<engine::Camera>("Camera").worldToScreen(corner + engine::Vector3(1.5f, 0.5f, 0.0f));
    }

    testsupport::SceneFixture fixture;
};

// Expected state of one untouched button: rest is the sprite name, touchable whether its collider
// is enabled.
struct LookCase {
    ButtonSpec button;
    const char* rest;
    bool touchable;
};

// A button's place in the whole game is compared with the stored frontier. With 57, Desert 6 is 56
// and finished, Desert 7 is the frontier, Desert 8 is 58 and locked; Forest 50 is 50 and finished,
// Tundra 1 is 101 and locked.
TEST_F(LevelButtonControllerTest, ButtonsShowLockedFrontierOrFinishedFromTheStoredFrontier) {
    struct FrontierCase {
        int currentLevel;
        std::vector<LookCase> buttons;
    };
    // 5000 lies beyond Tundra 50, the 150th level, so even that one counts as finished and not as
    // the frontier.
    const FrontierCase cases[] = {
        {57,
         {{{"Desert1", "Desert", 1}, "desert_button_3", true},
          {{"Desert6", "Desert", 6}, "desert_button_3", true},
          {{"Desert7", "Desert", 7}, "desert_button_1", true},
          {{"Desert8", "Desert", 8}, "desert_button_0", false},
          {{"Desert50", "Desert", 50}, "desert_button_0", false},
          {{"Forest1", "Forest", 1}, "forest_button_3", true},
          {{"Forest50", "Forest", 50}, "forest_button_3", true},
          {{"Tundra1", "Tundra", 1}, "tundra_button_0", false}}},
        {1,
         {{{"Forest1", "Forest", 1}, "forest_button_1", true}, {{"Forest2", "Forest", 2}, "forest_button_0", false}}},
        {5000, {{{"Tundra50", "Tundra", 50}, "tundra_button_3", true}}},
        // Stored numbers are outside input; the arithmetic on them must not wrap into the other direction.
        {INT_MAX, {{{"Tundra50", "Tundra", 50}, "tundra_button_3", true}}},
        {INT_MIN, {{{"Tundra1", "Tundra", 1}, "tundra_button_0", false}}},
    };
    for (const FrontierCase& c : cases) {
        // A fixture per case keeps the stored frontier and the error count of one case out of the
        // next.
        testsupport::SceneFixture local;
        addButtonSprites(local, {"forest_button", "desert_button", "tundra_button"});
        local.preferences().setInt(LP::currentLevelKey, c.currentLevel);
        std::vector<ButtonSpec> specs;
        for (const LookCase& b : c.buttons) specs.push_back(b.button);
        ASSERT_TRUE(local.loadScene(selectionScene(specs)));
        local.frames(1);
        for (const LookCase& b : c.buttons) {
            SCOPED_TRACE("CurrentLevel " + std::to_string(c.currentLevel) + ", " + b.button.name);
            EXPECT_EQ(local.component<engine::SpriteRenderer>(std::string(b.button.name) + "/Sprite").sprite, b.rest);
            // A locked button is closed to touches by its disabled collider, not just by its look.
            EXPECT_EQ(local.component<engine::BoxCollider>(b.button.name).enabled(), b.touchable);
        }
        EXPECT_EQ(buttonErrors(local.log), 0u);
    }
}

TEST_F(LevelButtonControllerTest, ReleaseOnTheButtonShowsThePressedLookThenEntersTheLevelAfterHalfASecond) {
    // The target's name holds the region and the level padded to two digits. It must be
    // registered, or the press would load nothing.
    fixture.addScene(R"({"scene": "LevelDesert_07_Scene", "objects": [{"name": "Marker"}]})");
    open({{"Desert7", "Desert", 7}}, 57);

    fixture.pointerDown(on("Desert7"));
    // Level 7 is the frontier, so its pressed look is 2; a finished level would show 4.
    EXPECT_EQ(look("Desert7"), "desert_button_2");
    fixture.pointerUp(on("Desert7"));
    EXPECT_EQ(look("Desert7"), "desert_button_1");

    // The two waits bracket the half-second delay: at 0.4 seconds the selection scene is still
    // active, at 0.6 the level has been entered.
    fixture.seconds(0.4);
    EXPECT_EQ(fixture.world.activeSceneName(), "LevelsDesertScene");
    fixture.seconds(0.2);
    EXPECT_EQ(fixture.world.activeSceneName(), "LevelDesert_07_Scene");
}

TEST_F(LevelButtonControllerTest, FingerSlidingOffRestoresTheRestLookAndLoadsNothing) {
    // The level's scene exists here, so only the slide off the button can be the reason that
    // nothing loads.
    fixture.addScene(R"({"scene": "LevelDesert_03_Scene", "objects": [{"name": "Marker"}]})");
    open({{"Desert3", "Desert", 3}}, 57);

    fixture.pointerDown(on("Desert3"));
    EXPECT_EQ(look("Desert3"), "desert_button_4");
    // The rest look has to return on the move itself, while the finger is still down.
    fixture.pointerMove(between("Desert3"));
    EXPECT_EQ(look("Desert3"), "desert_button_3");
    fixture.pointerUp(between("Desert3"));
    EXPECT_EQ(look("Desert3"), "desert_button_3");

    // Twice the entry delay, so a load that was wrongly scheduled would show up.
    fixture.seconds(1.0);
    EXPECT_EQ(fixture.world.activeSceneName(), "LevelsDesertScene");
}

TEST_F(LevelButtonControllerTest, LevelMissingFromTheBuildReactsToTouchesButLoadsNothing) {
    // No scene is registered for Desert 2, although the level is finished and its button takes
    // touches.
    open({{"Desert2", "Desert", 2}}, 57);

    fixture.pointerDown(on("Desert2"));
    EXPECT_EQ(look("Desert2"), "desert_button_4");
    fixture.pointerUp(on("Desert2"));
    EXPECT_EQ(look("Desert2"), "desert_button_3");

    fixture.seconds(1.0);
    EXPECT_EQ(fixture.world.activeSceneName(), "LevelsDesertScene");
    // Together with the unchanged name this shows that the selection scene's objects are still
    // there after the failed entry.
    EXPECT_NE(fixture.find("Desert2"), nullptr);
}

/// The last shipped level's successor: the player who presses it is told that more levels are coming, in the
/// chosen language, while a level of the build just loads and leaves the notice empty.
TEST(LevelButtonNoticeTest, ALevelThisBuildDoesNotShipSaysMoreLevelsAreComingSoon) {
    struct Case {
        const char* locale;
        int level;
        const char* notice;
        const char* sceneAfter;
    };
    // Level 6 is the frontier and has no scene, so it brings the notice in each language; level 5
    // is finished and has one, so the notice stays empty and the level opens.
    const Case cases[] = {
        {"en", 6, "More levels are coming soon", "LevelsForestScene"},
        {"fr", 6, "D'autres niveaux arrivent bientôt", "LevelsForestScene"},
        {"en", 5, "", "LevelForest_05_Scene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " level " + std::to_string(c.level));
        testsupport::SceneFixture fixture;
        addButtonSprites(fixture, {"forest_button"});
        fixture.addFile(engine::LocalizationService::tableFilePath("MainTable", "en"),
                        R"({"COMING_SOON": "More levels are coming soon"})");
        fixture.addFile(engine::LocalizationService::tableFilePath("MainTable", "fr"),
                        R"({"COMING_SOON": "D'autres niveaux arrivent bientôt"})");
        ASSERT_TRUE(fixture.world.services().localization->setSelectedLocale(c.locale));
        // Only level 5 gets a scene, which makes 5 the last shipped level and 6 its successor.
        fixture.addScene(R"({"scene": "LevelForest_05_Scene", "objects": [{"name": "Marker"}]})");
        fixture.preferences().setInt(LP::currentLevelKey, 6);
        // The interface elements are no raycast targets, so they do not take the touch meant for
        // the button. Here the button draws itself instead of through a child.
        ASSERT_TRUE(fixture.loadScene(R"({"scene": "LevelsForestScene", "objects": [
            {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": {"Camera": {"orthographicSize": 5}}},
            {"name": "Managers", "components": {"ResourcesManager": {}}},
            {"name": "Interface", "components": {"UIElement": {"raycastTarget": false}}, "children": [
              {"name": "ComingSoon", "components": {"UIElement": {"anchorMax": [1, 0.1], "raycastTarget": false},
                                                     "Text": {"text": ""}}}]},
            {"name": "Button", "components": {"BoxCollider": {"size": [1, 1], "offset": [0.5, 0.5]},
              "SpriteRenderer": {"sprite": "authored"},
              "LevelButtonController": {"Level": )" + std::to_string(c.level) + R"(, "Region": "Forest"}}}]})"));
        fixture.frames(1);
        // The button has no position of its own and sits at the origin, so the middle of its
        // collider is at (0.5, 0.5).
        const engine::Vector2 onButton =
            fixture.component<engine::Camera>("Camera").worldToScreen({0.5f, 0.5f, 0.0f});
        fixture.pointerDown(onButton);
        fixture.pointerUp(onButton);
        // The notice is read one frame after the release, well before the entry delay ends, while
        // the selection scene that holds the text is still loaded.
        fixture.frames(1);
        EXPECT_EQ(fixture.component<engine::Text>("Interface/ComingSoon").text, c.notice);
        fixture.seconds(0.6);
        EXPECT_EQ(fixture.world.activeSceneName(), c.sceneAfter);
        EXPECT_EQ(buttonErrors(fixture.log), 0u);
    }
}

TEST_F(LevelButtonControllerTest, TheButtonsLabelShowsItsLevelNumber) {
    fixture.preferences().setInt(LP::currentLevelKey, 57);
    // No camera is needed, as nothing is touched. The label is the plain level number, "7",
    // without the zero padding used in scene names.
    ASSERT_TRUE(fixture.loadScene(R"({"scene": "LevelsDesertScene", "objects": [
        {"name": "Managers", "components": {"ResourcesManager": {}}},
        {"name": "Desert7", "components": {"LevelButtonController": {"Level": 7, "Region": "Desert"},
          "BoxCollider": {}, "SpriteRenderer": {}},
         "children": [{"name": "Number", "components": {"Text": {"text": "authored"}}}]},
        {"name": "Desert50", "components": {"LevelButtonController": {"Level": 50, "Region": "Desert"},
          "BoxCollider": {}, "SpriteRenderer": {}},
         "children": [{"name": "Number", "components": {"Text": {"text": "authored"}}}]}]})"));
    fixture.frames(1);
    EXPECT_EQ(fixture.component<engine::Text>("Desert7/Number").text, "7");
    EXPECT_EQ(fixture.component<engine::Text>("Desert50/Number").text, "50") << "locked buttons are numbered too";
    EXPECT_EQ(fixture.component<engine::SpriteRenderer>("Desert50").sprite, "desert_button_0");
}

TEST_F(LevelButtonControllerTest, LockedLevelIgnoresTouches) {
    // The scene is registered so that the lock alone, and not a missing level, keeps the press
    // from loading it.
    fixture.addScene(R"({"scene": "LevelDesert_09_Scene", "objects": [{"name": "Marker"}]})");
    open({{"Desert9", "Desert", 9}}, 57);

    fixture.pointerDown(on("Desert9"));
    // Desert 9 is level 59, past the frontier 57, so pressing it must not even change the look.
    EXPECT_EQ(look("Desert9"), "desert_button_0");
    fixture.pointerUp(on("Desert9"));
    fixture.seconds(1.0);
    EXPECT_EQ(fixture.world.activeSceneName(), "LevelsDesertScene");
}

TEST_F(LevelButtonControllerTest, WithoutACatalogueTheLookStaysAndASpriteItLacksShowsNoneBothLoggedOnce) {
    fixture.preferences().setInt(LP::currentLevelKey, 57);
    // Passing false leaves out the ResourcesManager object, so the button finds no catalogue
    // although the sprite files are there.
    ASSERT_TRUE(fixture.loadScene(selectionScene({{"Desert7", "Desert", 7}}, false)));
    fixture.frames(1);
    fixture.pointerDown(on("Desert7"));
    fixture.pointerUp(on("Desert7"));
    EXPECT_EQ(look("Desert7"), "authored");
    // The press and release would each ask for a look too, yet the error stays at one line.
    EXPECT_EQ(buttonErrors(fixture.log), 1u);
    EXPECT_TRUE(fixture.log.contains("no sprite catalogue", engine::LogLevel::Error));

    // A second fixture starts with an empty log, so the error above is not counted again.
    testsupport::SceneFixture local;
    addButtonSprites(local, {"desert_button"});
    local.preferences().setInt(LP::currentLevelKey, 57);
    // Swamp is not one of the packs added. The button is treated as locked and asks for
    // "swamp_button_0", built from the lower-case region and the look's number.
    ASSERT_TRUE(local.loadScene(selectionScene({{"Swamp7", "Swamp", 7}})));
    local.frames(1);
    // The authored look would pass for a level's state; a name the catalogue lacks shows nothing instead.
    EXPECT_EQ(local.component<engine::SpriteRenderer>("Swamp7/Sprite").sprite, "");
    ASSERT_EQ(buttonErrors(local.log), 1u);
    EXPECT_TRUE(local.log.contains("no sprite \"swamp_button_0\"; the button shows none", engine::LogLevel::Error));
}

}  // namespace
}  // namespace sixrealms
