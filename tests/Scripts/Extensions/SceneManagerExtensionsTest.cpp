// SceneManagerExtensionsTest.cpp: scene names on the build list and the first layer of a mask.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Scripts/Extensions/SceneManagerExtensions.hpp"
#include "tests/support/SceneFixture.hpp"

namespace sixrealms {
namespace {

// Checks three helpers: the lowest layer number in a mask, whether a scene name is on the build
// list, and the scene name contained in a build path. The first and last need no world, while the
// name lookup runs once with two listed scenes and once in a bare world. The lookup accepts only
// bare names; stripping folders and extensions is the path helper's work.
struct LayerCase {
    const char* label;
    std::uint32_t mask;
    int layer;
};

TEST(SceneManagerExtensionsTest, GetObjectLayerGivesTheLowestLayerAndNeverBit31) {
    const LayerCase cases[] = {
        {"empty mask", 0u, -1},
        {"bits 8 and 12", (1u << 8) | (1u << 12), 8},
        {"bit 31 alone", 1u << 31, -1},
        {"bit 0", 1u, 0},
        {"bits 30 and 31", (1u << 30) | (1u << 31), 30},
    };
    for (const LayerCase& c : cases) {
        EXPECT_EQ(SceneManagerExtensions::GetObjectLayer(engine::LayerMask{c.mask}), c.layer) << c.label;
    }
}

TEST(SceneManagerExtensionsTest, SceneLookupMatchesTheBareFileNameExactly) {
    testsupport::SceneFixture fixture;
    // The scenes are only added, not loaded: the lookup concerns what could be loaded, not what is
    // running.
    fixture.addScene(R"({"scene": "VillageScene"})");
    fixture.addScene(R"({"scene": "LevelForest_01_Scene"})");

    struct NameCase {
        const char* name;
        bool exists;
    };
    const NameCase cases[] = {
        {"LevelForest_01_Scene", true},
        {"VillageScene", true},
        {"levelforest_01_scene", false},  // letter case counts
        {"LevelForest_01_scene", false},
        {"LevelForest_01", false},
        {"LevelForest_01_Scene.json", false},
        {"scenes/LevelForest_01_Scene", false},
        {"", false},
    };
    for (const NameCase& c : cases) {
        // The name is printed in quotes so that a failure of the empty name can still be read.
        EXPECT_EQ(SceneManagerExtensions::IsSceneNameExisting(fixture.world, c.name), c.exists) << '"' << c.name << '"';
    }
}

TEST(SceneManagerExtensionsTest, SceneLookupWithoutAnySceneSourceFindsNothing) {
    engine::World world;
    EXPECT_FALSE(SceneManagerExtensions::IsSceneNameExisting(world, "VillageScene"));
}

// Both kinds of slash end a folder, and only the last dot starts the extension, so
// "Village.Scene.unity" keeps its first dot. A name with neither folder nor extension comes back
// unchanged.
TEST(SceneManagerExtensionsTest, BuildPathsLoseTheirFoldersAndExtension) {
    EXPECT_EQ(SceneManagerExtensions::sceneNameOfPath("scenes/Forest/LevelForest_01_Scene.json"),
              "LevelForest_01_Scene");
    EXPECT_EQ(SceneManagerExtensions::sceneNameOfPath("VillageScene"), "VillageScene");
    EXPECT_EQ(SceneManagerExtensions::sceneNameOfPath("Assets\\Scenes\\Village.Scene.unity"), "Village.Scene");
}

}  // namespace
}  // namespace sixrealms
