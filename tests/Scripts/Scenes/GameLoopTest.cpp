// GameLoopTest.cpp: a new player's way through the shipped game: village, forest selection, the first level, the
// next one, a restart; and the rewarded advert that finishes the frontier level.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "Scripts/Character/CharacterController.hpp"
#include "Scripts/Scenes/InterfaceManager.hpp"
#include "Scripts/Scenes/LevelButtonController.hpp"
#include "Scripts/Scenes/LevelProgressionX.hpp"
#include "engine/headless/HeadlessRunner.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/prefs/PreferenceStore.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/view/Camera.hpp"
#include "engine/view/UIElement.hpp"
#include "tests/support/SceneFixture.hpp"

namespace sixrealmstest {
namespace {

namespace fs = std::filesystem;
using engine::Vector2;
using engine::Vector3;
using sixrealms::CharacterController;
using sixrealms::LevelButtonController;
using sixrealms::Region;
using testsupport::SceneFixture;
using LP = sixrealms::LevelProgressionX;

/// Start-up routines (speech after 1 s, the village message, the hero's arrival) have all run by then.
constexpr double settlingSeconds = 2.0;
/// The closing transition and the level entry both wait half a second.
constexpr double sceneChangeSeconds = 0.7;

void tap(SceneFixture& fixture, Vector2 screen) {
    fixture.pointerDown(screen, 0);
    fixture.frames(1);
    fixture.pointerUp(screen, 0);
    fixture.frames(1);
}

/// A world object is tapped where its collider sits, through the main camera.
void tapWorldObject(SceneFixture& fixture, const engine::GameObject& object) {
    const engine::Camera* camera = engine::Camera::main(fixture.world);
    ASSERT_NE(camera, nullptr);
    const engine::BoxCollider* collider = object.getComponentInChildren<engine::BoxCollider>();
    ASSERT_NE(collider, nullptr) << object.path();
    const Vector3 at = object.position();
    tap(fixture, camera->worldToScreen({at.x + collider->offset().x, at.y + collider->offset().y, at.z}));
}

Vector2 centreOf(const engine::GameObject& object) {
    const engine::ScreenRect rect = object.getComponent<engine::UIElement>()->screenRect();
    return (rect.min + rect.max) * 0.5f;
}

bool shown(const engine::GameObject& object) { return object.localScale() != Vector3(0.0f, 0.0f, 0.0f); }

LevelButtonController* levelButton(SceneFixture& fixture, int level) {
    for (LevelButtonController* button : fixture.world.findComponents<LevelButtonController>()) {
        if (button->Level == level) return button;
    }
    ADD_FAILURE() << "no button for level " << level;
    return nullptr;
}

/// Plays a level's solution from now on: its times count from the moment the level started.
void playSolution(SceneFixture& fixture, const std::string& levelName) {
    const fs::path file = fs::path(SIXREALMS_ASSET_DIR) / "scenes" / (levelName + ".solution");
    auto loaded = engine::loadInputScript(file);
    ASSERT_TRUE(std::holds_alternative<engine::InputScript>(loaded)) << file;
    const engine::InputScript& script = std::get<engine::InputScript>(loaded);
    if (script.screen) {
        fixture.world.setScreenSize({static_cast<float>(script.screen->first),
                                     static_cast<float>(script.screen->second)});
    }
    const double start = fixture.world.clock().time();
    for (const engine::TimedPointerEvent& timed : script.events) {
        while (fixture.world.clock().time() + SceneFixture::frameTime <= start + timed.time) fixture.frames(1);
        fixture.world.queuePointerEvent(timed.event);
    }
}

int frontierOnDisk(const fs::path& dataDirectory) {
    const engine::PreferenceStore reopened(dataDirectory / engine::PreferenceStore::fileName);
    return reopened.getInt(LP::currentLevelKey, LP::currentLevelDefault);
}

/// The acceptance path of a first session: only the forest and the settings character stand in the village, the
/// forest opens its selection with level 1 alone open, level 1 is played to its character, level 2 loads, and the
/// progress is on disk at once (a killed game keeps it). A second launch on the same data finds level 2 open.
TEST(GameLoopTest, ANewPlayerFinishesTheFirstLevelAndFindsTheSecondOpenAfterARestart) {
    SceneFixture fixture(SceneFixture::Assets::Shipped);
    ASSERT_TRUE(fixture.load(LP::villageSceneName));
    fixture.seconds(settlingSeconds);

    const engine::GameObject* forestDoor = nullptr;
    for (const CharacterController* character : fixture.world.findComponents<CharacterController>()) {
        const bool open = character->Region == Region::Forest || character->Region == Region::Parameters;
        EXPECT_EQ(shown(character->gameObject()), open) << character->gameObject().name();
        if (character->Region == Region::Forest) forestDoor = &character->gameObject();
    }
    ASSERT_NE(forestDoor, nullptr);
    tapWorldObject(fixture, *forestDoor);
    fixture.seconds(sceneChangeSeconds);
    ASSERT_EQ(fixture.world.activeSceneName(), "LevelsForestScene");

    fixture.frames(2);
    for (const LevelButtonController* button : fixture.world.findComponents<LevelButtonController>()) {
        EXPECT_EQ(button->spriteIndex(), button->Level == 1 ? 1 : 0) << "level " << button->Level;
    }
    LevelButtonController* first = levelButton(fixture, 1);
    ASSERT_NE(first, nullptr);
    tapWorldObject(fixture, first->gameObject());
    fixture.seconds(sceneChangeSeconds);
    ASSERT_EQ(fixture.world.activeSceneName(), "LevelForest_01_Scene");

    playSolution(fixture, "LevelForest_01_Scene");
    fixture.seconds(3.0);
    EXPECT_EQ(fixture.world.activeSceneName(), "LevelForest_02_Scene");
    EXPECT_EQ(frontierOnDisk(fixture.dataDirectory()), 2) << "saved when the level finished, not at exit";

    // A second launch, as the executable starts it, on a copy of the data the first one left.
    const fs::path relaunch = fs::temp_directory_path() / ("sixrealms-relaunch-" + std::to_string(::getpid()));
    fs::remove_all(relaunch);
    fs::create_directories(relaunch);
    fs::copy_file(fixture.dataDirectory() / engine::PreferenceStore::fileName,
                  relaunch / engine::PreferenceStore::fileName);
    engine::RunOptions options;
    options.headless = true;
    options.assets = SIXREALMS_ASSET_DIR;
    options.scene = "LevelsForestScene";
    options.seconds = 1.0;
    options.dump = "-";
    options.dataDir = relaunch;
    std::ostringstream out;
    std::ostringstream err;
    const int status = engine::runHeadless(options, out, err);
    fs::remove_all(relaunch);
    ASSERT_EQ(status, engine::exitSuccess) << err.str();
    const nlohmann::json dump = nlohmann::json::parse(out.str());
    std::vector<std::string> firstTwoLooks;
    for (const nlohmann::json& object : dump["objects"]) {
        for (const nlohmann::json& component : object["components"]) {
            if (component["type"] != "SpriteRenderer") continue;
            const std::string sprite = component["fields"]["sprite"];
            if (sprite.starts_with("forest_button_") && firstTwoLooks.size() < 2) firstTwoLooks.push_back(sprite);
        }
    }
    EXPECT_EQ(firstTwoLooks, (std::vector<std::string>{"forest_button_3", "forest_button_1"}))
        << "level 1 finished, level 2 the frontier";
}

/// On the frontier level the unlock button becomes available once an advert is loaded; pressing it shows the
/// advert (the game stands still meanwhile), and the reward finishes the level: progress stored, next level
/// loaded. Each advertising message appears at its moment, naming the level.
TEST(GameLoopTest, TheRewardedAdvertOnTheFrontierLevelFinishesIt) {
    SceneFixture fixture(SceneFixture::Assets::Shipped);
    ASSERT_TRUE(fixture.load(LP::villageSceneName));
    fixture.frames(2);
    ASSERT_TRUE(fixture.load("LevelForest_01_Scene"));
    fixture.seconds(6.0);
    sixrealms::InterfaceManager* interface = sixrealms::InterfaceManager::findInScene(fixture.world);
    ASSERT_NE(interface, nullptr);
    engine::Button* unlock = interface->unlockAd();
    ASSERT_NE(unlock, nullptr);
    ASSERT_TRUE(unlock->interactable) << "an advert loaded within the first unlock checks";
    EXPECT_EQ(unlock->gameObject().getComponent<engine::Image>()->sprite, "buttons_ad_avaiable");
    EXPECT_EQ(frontierOnDisk(fixture.dataDirectory()), 1);

    fixture.log.clear();
    const double pressedAt = fixture.world.clock().time();
    tap(fixture, centreOf(unlock->gameObject()));
    for (int frame = 0; frame < 30 * 10 && fixture.world.activeSceneName() == "LevelForest_01_Scene"; ++frame) {
        fixture.frames(1);
    }
    EXPECT_EQ(fixture.world.activeSceneName(), "LevelForest_02_Scene");
    EXPECT_EQ(frontierOnDisk(fixture.dataDirectory()), 2);
    EXPECT_LT(fixture.world.clock().time() - pressedAt, 1.0) << "the game clock stood still while the advert showed";

    const std::vector<std::string> expected{
        "Showing Rewarded ad.",
        "Rewarded ad full screen content opened.",
        "Rewarded ad recorded an impression.",
        "Rewarded ad rewarded the user. Type: coins, amount: 10.",
        "Rewarded ad full screen content closed. Forest 1",
    };
    std::vector<std::string> heard;
    for (const engine::LogCapture::Line& line : fixture.log.lines()) {
        if (line.text.starts_with("Rewarded ad") || line.text.starts_with("Showing")) heard.push_back(line.text);
    }
    EXPECT_EQ(heard, expected);
}

}  // namespace
}  // namespace sixrealmstest
