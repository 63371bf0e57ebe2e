// ProbesTest.cpp: what the forward, side and death-touch probes report on small boards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/Extensions/Probes.hpp"
#include "Scripts/Scenes/MovementManager.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/scene/GameObject.hpp"
#include "tests/support/SceneFixture.hpp"

namespace sixrealms {
namespace {

// Runs the forward, side and death-touch probes against small scenes and compares what they meet,
// how far away it is and whether the way counts as free. A ProbeBoard builds each scene from
// prefab strings and a list of placed pieces, and a test must assert its loaded result before
// probing its world. Rays start at a tile's centre, so an adjoining wall is met at 0.5, not 1. The
// manager-less case loads its own scene instead.
constexpr float heroProbeLength = 52.0f;
constexpr float heroSideThreshold = 0.9f;
/// The walls' layer, as the movement manager's MovementCollider names it.
const engine::LayerMask movementMask{1u << 6};

// A piece's position is its tile's lower left corner; the offset of 0.5 puts the collider's centre
// on the tile's centre. The layer name must be spelled exactly as in managerObject, or the
// manager's mask would not name this layer.
const char* const wallPrefab =
    R"({"name": "Wall", "layer": "MovementColider", "components": {"BoxCollider": {"offset": [0.5, 0.5]}}})";
const char* const spikesPrefab =
    R"({"name": "Spikes", "layer": "Deathtouch", "components": {"BoxCollider": {"offset": [0.5, 0.5]}}})";
const char* const managerObject =
    R"({"name": "Managers", "components": {"MovementManager": {"MovementCollider": ["MovementColider"],
        "Deathtouch": ["Deathtouch"]}}})";

// prefab is the bare file name, such as "Wall"; ProbeBoard adds the folder and the extension.
struct Placed {
    std::string prefab;
    float x = 0.0f;
    float y = 0.0f;
};

/// A board with the movement manager and the given pieces as roots, each at its (x, y).
class ProbeBoard {
public:
    explicit ProbeBoard(const std::vector<Placed>& pieces) {
        fixture.addFile("prefabs/Wall.json", wallPrefab);
        fixture.addFile("prefabs/Spikes.json", spikesPrefab);
        // The manager comes first, so each piece can be appended with a leading comma and an empty
        // list of pieces still gives valid JSON.
        std::string objects = managerObject;
        for (const Placed& p : pieces) {
            objects += R"(, {"prefab": "prefabs/)" + p.prefab + R"(.json", "position": [)" + std::to_string(p.x) +
                       ", " + std::to_string(p.y) + "]}";
        }
        // The result is stored because gtest's ASSERT macros return from the function and cannot
        // be used in a constructor. Each test asserts loaded itself.
        loaded = fixture.loadScene(R"({"scene": "ProbeBoard", "objects": [)" + objects + "]}");
    }

    testsupport::SceneFixture fixture;
    ::testing::AssertionResult loaded = ::testing::AssertionFailure();
};

struct ForwardCase {
    float wallX;
    float hitDistance;
    int freeTiles;
    bool open;
};

// The free tiles are the hit distance less the half tile from the centre to the edge, rounded to a
// whole number with halves going to the even one. A wall at x = 3.5 is hit at 3.0, which leaves
// 2.5 and gives 2; one at 2.5 is hit at 2.0, which leaves 1.5 and also gives 2.
TEST(ProbesTest, ForwardProbeCountsFreeTilesRoundingHalvesToEven) {
    const ForwardCase cases[] = {
        {1.0f, 0.5f, 0, false},  // the next tile is occupied
        {1.5f, 1.0f, 0, false},  // 0.5 rounds down to 0: closed
        {2.0f, 1.5f, 1, true},
        {2.5f, 2.0f, 2, true},   // 1.5 rounds up to 2
        {3.5f, 3.0f, 2, true},   // 2.5 rounds down to 2
    };
    for (const ForwardCase& c : cases) {
        SCOPED_TRACE("wall at x = " + std::to_string(c.wallX));
        ProbeBoard board({{"Wall", c.wallX, 0.0f}});
        ASSERT_TRUE(board.loaded);
        const ForwardProbeResult probe = Probes::forward(board.fixture.world, Probes::tileCentre(engine::Vector2{}),
                                                         engine::Vector2::right(), heroProbeLength, movementMask);
        ASSERT_TRUE(probe.hit());
        EXPECT_EQ(probe.gameObject()->name(), "Wall");
        EXPECT_FLOAT_EQ(probe.distance, c.hitDistance);
        EXPECT_EQ(probe.freeTiles, c.freeTiles);
        EXPECT_EQ(probe.open(), c.open);
    }
}

TEST(ProbesTest, ForwardProbeSeesOnlyTheMovementMaskAndAMissReadsAsTheFullLength) {
    // Spikes are not on the movement layer: the ray passes them and, with no wall behind, meets nothing.
    ProbeBoard board({{"Spikes", 1.0f, 0.0f}});
    ASSERT_TRUE(board.loaded);
    const ForwardProbeResult probe =
        Probes::forward(board.fixture.world, {0.5f, 0.5f}, engine::Vector2::right(), heroProbeLength, movementMask);
    EXPECT_FALSE(probe.hit());
    EXPECT_EQ(probe.gameObject(), nullptr);
    EXPECT_FLOAT_EQ(probe.distance, heroProbeLength);
    EXPECT_EQ(probe.freeTiles, 52);  // 51.5 rounds to the even 52
    EXPECT_TRUE(probe.open());
}

// The wall stands half a tile ahead, well within the length of 5, so the miss comes from the mask
// obtained without a manager and not from an empty board.
TEST(ProbesTest, ForwardProbeWithoutAManagerFindsNothingInsteadOfFailing) {
    testsupport::SceneFixture fixture;
    fixture.addFile("prefabs/Wall.json", wallPrefab);
    ASSERT_TRUE(fixture.loadScene(
        R"({"scene": "NoManager", "objects": [{"prefab": "prefabs/Wall.json", "position": [1, 0]}]})"));
    const ForwardProbeResult probe = Probes::forward(fixture.world, {0.5f, 0.5f}, engine::Vector2::right(), 5.0f,
                                                     MovementManager::movementColliderMask());
    EXPECT_FALSE(probe.hit());
    EXPECT_FLOAT_EQ(probe.distance, 5.0f);
}

TEST(ProbesTest, ARayStartingInsideAWallHitsItAtZero) {
    ProbeBoard board({{"Wall", 0.0f, 0.0f}});
    ASSERT_TRUE(board.loaded);
    const ForwardProbeResult probe =
        Probes::forward(board.fixture.world, {0.5f, 0.5f}, engine::Vector2::up(), heroProbeLength, movementMask);
    ASSERT_TRUE(probe.hit());
    EXPECT_FLOAT_EQ(probe.distance, 0.0f);
    EXPECT_FALSE(probe.open());
}

struct SideCase {
    const char* label;
    engine::Vector2 direction;
    Placed wall;
    bool hit;
    float distance;
    bool clear;
};

// Walls are met at their near face. One at y = -24 has its top at -23, so from 0.5 the distance is
// 23.5. One at x = -46 ends at -45, which is 45.5 away and just beyond the 45 of a sideways probe.
// A miss reports the full length, so it also counts as clear.
TEST(ProbesTest, SideProbeIsTwentyFiveLongVerticallyAndFortyFiveHorizontally) {
    const SideCase cases[] = {
        {"wall 40 to the right is in reach", engine::Vector2::right(), {"Wall", 40.0f, 0.0f}, true, 39.5f, true},
        {"wall 40 up is out of reach", engine::Vector2::up(), {"Wall", 0.0f, 40.0f}, false, 25.0f, true},
        {"wall 24 down is in reach", engine::Vector2::down(), {"Wall", 0.0f, -24.0f}, true, 23.5f, true},
        {"wall 46 to the left is out of reach", engine::Vector2::left(), {"Wall", -46.0f, 0.0f}, false, 45.0f, true},
        {"adjoining wall is not clear", engine::Vector2::up(), {"Wall", 0.0f, 1.0f}, true, 0.5f, false},
        {"a wall one free tile away is clear", engine::Vector2::left(), {"Wall", -2.0f, 0.0f}, true, 1.5f, true},
    };
    for (const SideCase& c : cases) {
        SCOPED_TRACE(c.label);
        ProbeBoard board({c.wall});
        ASSERT_TRUE(board.loaded);
        const SideProbeResult probe = Probes::side(board.fixture.world, {0.5f, 0.5f}, c.direction, movementMask);
        EXPECT_EQ(probe.hit(), c.hit);
        EXPECT_FLOAT_EQ(probe.distance, c.distance);
        EXPECT_EQ(probe.clear(heroSideThreshold), c.clear);
    }
}

TEST(ProbesTest, DeathtouchProbeFindsAColliderOnTheTileButNotOnTheNextOne) {
    ProbeBoard board({{"Spikes", 2.0f, 0.0f}, {"Wall", 2.0f, 3.0f}});
    ASSERT_TRUE(board.loaded);
    engine::World& world = board.fixture.world;
    const engine::LayerMask deathtouch{1u << 8};

    // The depth of 5 plays no part: the tile's centre is (2.5, 0.5) in the plane, where the
    // spikes' collider lies.
    engine::BoxCollider* onSpikes = Probes::deathtouch(world, Probes::tileCentre(engine::Vector3{2.0f, 0.0f, 5.0f}),
                                                       deathtouch);
    ASSERT_NE(onSpikes, nullptr);
    EXPECT_EQ(onSpikes->gameObject().name(), "Spikes");
    // The circle only touches the neighbouring tile's edge.
    EXPECT_EQ(Probes::deathtouch(world, {1.5f, 0.5f}, deathtouch), nullptr);
    // A wall is no death touch.
    EXPECT_EQ(Probes::deathtouch(world, {2.5f, 3.5f}, deathtouch), nullptr);
}

}  // namespace
}  // namespace sixrealms
