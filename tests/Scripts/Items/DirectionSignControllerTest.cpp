// DirectionSignControllerTest.cpp: a sign shows the arrow of its direction when its scene starts.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "Scripts/Items/DirectionSignController.hpp"
#include "Scripts/Scenes/ResourcesManager.hpp"
#include "engine/assets/SpriteFolder.hpp"
#include "engine/scene/FieldCodec.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "tests/support/PngBytes.hpp"
#include "tests/support/SceneFixture.hpp"

namespace sixrealms {
namespace {

/// The four arrows, in the catalogue's own folder for them.
void addArrowSprites(testsupport::SceneFixture& fixture) {
    std::string folder;
    // The folder is looked up by its ending in the catalogue's own list, so the sprites land where
    // that list says, whatever path stands before the ending.
    for (std::string_view candidate : ResourcesManager::spriteFolders()) {
        if (candidate.ends_with("/tundra_directionsign")) folder = std::string(candidate);
    }
    // A fatal assertion in a helper leaves the helper alone; the calling test runs on, without
    // arrows.
    ASSERT_FALSE(folder.empty());
    folder = std::string(ResourcesManager::resourcesFolder) + folder;
    engine::Json list;
    list["sprites"] = {"tundra_directionsign_right.png", "tundra_directionsign_left.png",
                       "tundra_directionsign_up.png", "tundra_directionsign_down.png"};
    // The index lists the file names and the loop below adds a file for each of them, so both must
    // agree.
    fixture.addFile(engine::SpriteFolder::indexPath(folder), list.dump());
    for (const auto& file : list["sprites"]) fixture.addFile(folder + "/" + file.get<std::string>(), testsupport::pngHeaderBytes());
}

// An x of 1 decides before y is looked at, so [1, 1] shows the right arrow. Half a step, [0.5, 0],
// and [0, 0] match no arrow and leave the sprite as authored.
TEST(DirectionSignControllerTest, TheSignShowsTheArrowOfItsDirectionAndKeepsItsLookForAnyOther) {
    struct Case {
        const char* direction;
        const char* shown;
    };
    const Case cases[] = {
        {"[1, 0]", "tundra_directionsign_right"}, {"[-1, 0]", "tundra_directionsign_left"},
        {"[0, 1]", "tundra_directionsign_up"},    {"[0, -1]", "tundra_directionsign_down"},
        {"[1, 1]", "tundra_directionsign_right"}, {"[0.5, 0]", "authored"},
        {"[0, 0]", "authored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        testsupport::SceneFixture fixture;
        addArrowSprites(fixture);
        // The direction is spliced into the scene text as a bare JSON array, which is why the
        // cases hold strings. The arrow files have to be added before this load.
        ASSERT_TRUE(fixture.loadScene(std::string(R"({"scene": "LevelTundra_01_Scene", "objects": [
            {"name": "Managers", "components": {"ResourcesManager": {}}},
            {"name": "Items", "tag": "Items", "children": [{"name": "Sign", "position": [3, 2],
              "components": {"DirectionSignController": {"Direction": )") + c.direction + R"(},
                             "SpriteRenderer": {"sprite": "authored"}}}]}]})"));
        fixture.frames(1);
        EXPECT_EQ(fixture.component<engine::SpriteRenderer>("Items/Sign").sprite, c.shown);
    }
}

// No arrow files are added here, so the lookup for [0, -1] fails. The sign must then keep its
// sprite and log the object path together with the sprite name it looked for.
TEST(DirectionSignControllerTest, AMissingArrowKeepsTheAuthoredLookWithOneErrorNamingTheSign) {
    testsupport::SceneFixture fixture;
    ASSERT_TRUE(fixture.loadScene(R"({"scene": "LevelTundra_01_Scene", "objects": [
        {"name": "Managers", "components": {"ResourcesManager": {}}},
        {"name": "Items", "tag": "Items", "children": [{"name": "Sign",
          "components": {"DirectionSignController": {"Direction": [0, -1]},
                         "SpriteRenderer": {"sprite": "authored"}}}]}]})"));
    fixture.frames(2);
    EXPECT_EQ(fixture.component<engine::SpriteRenderer>("Items/Sign").sprite, "authored");
    EXPECT_TRUE(fixture.log.contains("Items/Sign\" finds no sprite \"tundra_directionsign_down\"", engine::LogLevel::Error));
}

}  // namespace
}  // namespace sixrealms
