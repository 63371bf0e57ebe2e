// MarkerLookupTest.cpp: finding the wall marker that stands exactly on a tile.
#include <gtest/gtest.h>

#include "Scripts/Extensions/MarkerLookup.hpp"
#include "Scripts/Items/PlayerWallController.hpp"
#include "tests/support/SceneFixture.hpp"

namespace sixrealms {
namespace {

// Checks a lookup in two stages: markers are gathered once from under "Items", and searches by
// tile then go through that list. SetUp adds the prefab file before loading the scene that refers
// to it, then fills walls for the tests to search. They cover an exact hit, near misses, a
// differing depth and a marker destroyed after the list was built.
class MarkerLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixture.addFile("prefabs/PlayerWall.json", R"({"name": "PlayerWall", "components": {"PlayerWallController": {}}})");
        // Map tiles at (0, 1) and (2, 0) under "Items"; one sunk below the floor, one marker outside "Items".
        ASSERT_TRUE(fixture.loadScene(R"({"scene": "Walls",
            "map": {"origin": [0, 1], "rows": ["W..", "..W"],
                    "legend": {"W": "prefabs/PlayerWall.json", ".": null}},
            "objects": [
                {"path": "Items", "children": [{"name": "Sunk", "prefab": "prefabs/PlayerWall.json",
                                                "position": [4, 4, -3]}]},
                {"name": "Stray", "prefab": "prefabs/PlayerWall.json", "position": [7, 7]}
            ]})"));
        walls = MarkerLookup::collectUnderItems<PlayerWallController>(fixture.world);
    }

    testsupport::SceneFixture fixture;
    std::vector<engine::Ref<PlayerWallController>> walls;
};

TEST_F(MarkerLookupTest, CollectsTheMarkersUnderItemsOnly) {
    // The two map tiles and Sunk make three. Stray uses the same prefab, so only its place in the
    // tree keeps it out.
    EXPECT_EQ(walls.size(), 3u);
    EXPECT_EQ(MarkerLookup::at(walls, {7.0f, 7.0f}), nullptr);
}

TEST_F(MarkerLookupTest, FindsTheMarkerOnTheExactTileAndNothingBeside) {
    // The first map row lies at the origin's y = 1 and the next one lower, so the W in column 2 of
    // the second row stands at (2, 0).
    PlayerWallController* found = MarkerLookup::at(walls, {2.0f, 0.0f});
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->gameObject().position(), engine::Vector3(2.0f, 0.0f, 0.0f));

    EXPECT_EQ(MarkerLookup::at(walls, {1.0f, 0.0f}), nullptr);
    EXPECT_EQ(MarkerLookup::at(walls, {2.0f, 0.5f}), nullptr);  // half a tile off is another place
    EXPECT_EQ(MarkerLookup::at(walls, {2.0f, 1.0f}), nullptr);
}

TEST_F(MarkerLookupTest, DepthDoesNotMatter) {
    PlayerWallController* sunk = MarkerLookup::at(walls, {4.0f, 4.0f});
    ASSERT_NE(sunk, nullptr);
    EXPECT_EQ(sunk->gameObject().name(), "Sunk");
}

TEST_F(MarkerLookupTest, AMarkerDestroyedSinceStartUpIsPassedOver) {
    fixture.world.destroy(*MarkerLookup::at(walls, {0.0f, 1.0f}));
    // walls is not collected again, so the lookup has to cope with an entry whose marker is gone.
    // A frame runs first to let the destruction take effect.
    fixture.frames(1);
    EXPECT_EQ(MarkerLookup::at(walls, {0.0f, 1.0f}), nullptr);
    EXPECT_NE(MarkerLookup::at(walls, {2.0f, 0.0f}), nullptr);
}

TEST(MarkerLookupWithoutItemsTest, ALevelWithoutItemsHasNoMarkers) {
    testsupport::SceneFixture fixture;
    ASSERT_TRUE(fixture.loadScene(R"({"scene": "Empty"})"));
    const auto walls = MarkerLookup::collectUnderItems<PlayerWallController>(fixture.world);
    EXPECT_TRUE(walls.empty());
    EXPECT_EQ(MarkerLookup::at(walls, {0.0f, 0.0f}), nullptr);
}

}  // namespace
}  // namespace sixrealms
