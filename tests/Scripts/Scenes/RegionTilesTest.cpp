// RegionTilesTest.cpp: each region's wall and floor prefabs are the plain pieces with that region's catalogue sprites.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/Extensions/Layers.hpp"
#include "Scripts/Scenes/ResourcesManager.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "tests/support/SceneFixture.hpp"

namespace sixrealmstest {
namespace {

using sixrealms::ResourcesManager;

// Ties a region's two spellings together: "Forest" leads to prefabs/ForestWall.json, and
// "forest_platform" to the sprite forest_platform_wall.
struct RegionTiles {
    const char* region;  // as in the prefab names
    const char* pack;    // the catalogue's pack of its board tiles
};

// The position in this list decides a region's map letter and column: Forest is entry 0 with A and
// a, Dungeon is entry 5 with F and f.
const std::vector<RegionTiles> regions{{"Forest", "forest_platform"}, {"Desert", "desert_platform"},
                                       {"Tundra", "tundra_platform"}, {"Cave", "cave_platform"},
                                       {"Swamp", "swamp_platform"},   {"Dungeon", "dungeon_platform"}};

// Builds a single two-row map whose first column holds the plain pieces, then compares every
// region's wall and floor with them.
TEST(RegionTilesTest, EveryRegionsWallAndFloorShowItsOwnSpritesAndBehaveAsThePlainOnes) {
    testsupport::SceneFixture fixture(testsupport::SceneFixture::Assets::Shipped);
    // One column per region: its wall above its floor.
    std::string top;
    std::string bottom;
    // The plain prefabs take symbols that cannot clash with the region letters. This first part
    // has no trailing comma because each entry added in the loop brings its own leading one.
    std::string legend = R"("#": "prefabs/Wall.json", ".": "prefabs/Floor.json")";
    for (std::size_t i = 0; i < regions.size(); ++i) {
        // One character stands for one map cell. Tundra, entry 2, gets C for its wall and c for
        // its floor.
        const std::string wall(1, static_cast<char>('A' + i));
        const std::string floor(1, static_cast<char>('a' + i));
        top += wall;
        bottom += floor;
        legend += ", \"" + wall + "\": \"prefabs/" + regions[i].region + "Wall.json\"";
        legend += ", \"" + floor + "\": \"prefabs/" + regions[i].region + "Floor.json\"";
    }
    // With six regions the rows read #ABCDEF and .abcdef. The included managers supply the
    // catalogue that the sprite lookups below go through.
    ASSERT_TRUE(fixture.loadScene(R"({"scene": "RegionTiles", "include": ["prefabs/Managers.json"],
        "map": {"rows": ["#)" + top + R"(", ".)" + bottom + R"("], "legend": {)" + legend + "}}}"));
    ASSERT_NE(ResourcesManager::Instance.get(), nullptr);

    const engine::GameObject& items = fixture.object("Items");
    // Children follow the map row by row, 2 * (6 + 1) = 14 in all: 0 is the plain wall, 1 to 6 the
    // region walls, 7 the plain floor, 8 to 13 the region floors. The count is asserted because
    // the fixed indexes below depend on it.
    ASSERT_EQ(items.childCount(), 2 * (regions.size() + 1));
    const engine::GameObject& plainWall = *items.child(0);
    const engine::GameObject& plainFloor = *items.child(regions.size() + 1);
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const RegionTiles& region = regions[i];
        const engine::GameObject& wall = *items.child(i + 1);
        const engine::GameObject& floor = *items.child(regions.size() + 2 + i);
        // Region pieces keep the plain object names, so a name does not tell which region a piece
        // belongs to.
        EXPECT_EQ(wall.name(), "Wall") << region.region;
        EXPECT_EQ(floor.name(), "Floor") << region.region;
        // The renderer holds a sprite name and not the image, so a matching string alone does not
        // prove that the sprite exists. The two catalogue lookups below cover that.
        EXPECT_EQ(wall.getComponent<engine::SpriteRenderer>()->sprite, std::string(region.pack) + "_wall")
            << region.region;
        EXPECT_EQ(floor.getComponent<engine::SpriteRenderer>()->sprite, std::string(region.pack) + "_floor")
            << region.region;
        EXPECT_NE(ResourcesManager::Instance->GetSprite(region.pack, "wall"), nullptr) << region.region;
        EXPECT_NE(ResourcesManager::Instance->GetSprite(region.pack, "floor"), nullptr) << region.region;

        // Only the look changes: the wall still stops movement and the floor still draws under the pieces.
        EXPECT_EQ(wall.layer(), plainWall.layer()) << region.region;
        // Comparing with the plain wall alone would still pass if both had moved to another layer,
        // so the layer is also pinned to its constant.
        EXPECT_EQ(wall.layer(), static_cast<int>(sixrealms::Layers::MovementColider)) << region.region;
        const engine::BoxCollider* collider = wall.getComponent<engine::BoxCollider>();
        // Stops the test here if the collider is missing, since the next lines dereference it.
        ASSERT_NE(collider, nullptr) << region.region;
        EXPECT_EQ(collider->size(), plainWall.getComponent<engine::BoxCollider>()->size()) << region.region;
        EXPECT_EQ(collider->offset(), plainWall.getComponent<engine::BoxCollider>()->offset()) << region.region;
        EXPECT_EQ(floor.getComponent<engine::SpriteRenderer>()->sortingOrder,
                  plainFloor.getComponent<engine::SpriteRenderer>()->sortingOrder)
            << region.region;
    }
    // The plain pieces show the Forest sprites, so the first two columns look the same.
    EXPECT_EQ(plainWall.getComponent<engine::SpriteRenderer>()->sprite, "forest_platform_wall");
    EXPECT_EQ(plainFloor.getComponent<engine::SpriteRenderer>()->sprite, "forest_platform_floor");
    EXPECT_EQ(fixture.log.count(engine::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace sixrealmstest
