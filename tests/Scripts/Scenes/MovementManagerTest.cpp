// MovementManagerTest.cpp: one movement manager lives across scene loads; later scenes reset its moving list.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Scripts/Scenes/MovementManager.hpp"
#include "tests/support/SceneFixture.hpp"

namespace sixrealms {
namespace {

// Checks the scene-wide manager behind MovementManager::Instance: the masks it reads from a scene,
// its list of moving platforms, and which manager remains when a later load brings another. SetUp
// registers two scenes whose managers differ in their MovementCollider mask, so the mask tells a
// test whose settings it is looking at. The later tests add and remove platforms by hand, then ask
// isParentInMotion or a carriedPlatformRule about a child of the platform. Both answer from the
// list of the manager loaded first.
constexpr std::uint32_t movementLayerBit = 1u << 6;
// 1u << 4 is 16 and 1u << 6 is 64, so the masks of the two scenes have no bit in common.
constexpr std::uint32_t waterLayerBit = 1u << 4;

class MovementManagerTest : public ::testing::Test {
protected:
    // Registers the scenes without loading either; a test picks its starting scene with load.
    void SetUp() override {
        // The layer is spelt with one l while the field has two. The mask test relies on the layer
        // name, exactly as written here, resolving to bit 6.
        fixture.addScene(R"({"scene": "First", "objects": [
            {"name": "Managers", "components": {"MovementManager": {"MovementCollider": ["MovementColider"],
                "Deathtouch": ["Deathtouch"], "DeathtouchEnemy": ["DeathtouchEnemy"], "Railway": ["Railway"],
                "WaitingCollider": ["MovementColider", "PlayerCollider"]}}},
            {"name": "Bridge"}
        ]})");
        fixture.addScene(R"({"scene": "Second", "objects": [
            {"name": "Managers", "components": {"MovementManager": {"MovementCollider": ["Water"]}}},
            {"name": "Bridge"}
        ]})");
    }

    testsupport::SceneFixture fixture;
};

TEST_F(MovementManagerTest, TheFirstManagerBecomesInstanceWithItsMasks) {
    ASSERT_TRUE(fixture.load("First"));
    MovementManager& manager = fixture.component<MovementManager>("Managers");
    EXPECT_EQ(MovementManager::Instance.get(), &manager);
    EXPECT_EQ(manager.MovementCollider.value, movementLayerBit);
    EXPECT_EQ(manager.Deathtouch.value, 1u << 8);
    EXPECT_EQ(manager.DeathtouchEnemy.value, 1u << 12);
    EXPECT_EQ(manager.Railway.value, 1u << 11);
    // Two layer names combine into one mask: 64 | 512 = 576.
    EXPECT_EQ(manager.WaitingCollider.value, movementLayerBit | (1u << 9));
    EXPECT_TRUE(manager.PlatformInMotion.empty());
}

TEST_F(MovementManagerTest, ASecondScenesManagerLeavesOneSurvivorWithAnEmptyMovingList) {
    ASSERT_TRUE(fixture.load("First"));
    MovementManager& survivor = fixture.component<MovementManager>("Managers");
    // The list must hold something before the second load, or finding it empty later would prove
    // no reset.
    survivor.addPlatformInMotion(fixture.object("Bridge"));
    ASSERT_EQ(survivor.PlatformInMotion.size(), 1u);

    ASSERT_TRUE(fixture.load("Second"));
    // Managers are counted a frame after the load, so a copy whose removal completes only in that
    // frame is not counted.
    fixture.frames(1);

    const auto managers = fixture.world.findComponents<MovementManager>(true);
    ASSERT_EQ(managers.size(), 1u);
    // The reference taken in the first scene is still used below, which holds only while the
    // surviving component is that same object.
    EXPECT_EQ(managers.front(), &survivor);
    EXPECT_EQ(MovementManager::Instance.get(), &survivor);
    EXPECT_TRUE(survivor.PlatformInMotion.empty());
    EXPECT_EQ(survivor.MovementCollider.value, movementLayerBit);  // not the second scene's Water mask
    EXPECT_NE(survivor.MovementCollider.value, waterLayerBit);
    EXPECT_NE(fixture.find("Bridge"), nullptr);  // the second scene's own objects stay
}

TEST_F(MovementManagerTest, TheSurvivorStaysThroughSeveralLoadsOfTheSameScene) {
    ASSERT_TRUE(fixture.load("First"));
    MovementManager* survivor = MovementManager::Instance.get();
    // With the first load this makes four managers created from the same scene, yet one may
    // remain.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(fixture.load("First"));
        fixture.frames(1);
    }
    EXPECT_EQ(MovementManager::Instance.get(), survivor);
    EXPECT_EQ(fixture.world.findComponents<MovementManager>(true).size(), 1u);
}

TEST_F(MovementManagerTest, APieceOnAMovingPlatformIsHeldBackUntilEveryMoveOfThePlatformHasEnded) {
    ASSERT_TRUE(fixture.load("First"));
    MovementManager& manager = fixture.component<MovementManager>("Managers");
    engine::GameObject& bridge = fixture.object("Bridge");
    engine::GameObject& other = fixture.world.createObject("OtherBridge");
    engine::GameObject& piece = fixture.world.createObject("Piece", &bridge);

    EXPECT_FALSE(MovementManager::isParentInMotion(piece));
    // A second move of the same bridge starts before the first has ended: it is listed twice.
    manager.addPlatformInMotion(bridge);
    // The other platform sits between the two bridge entries so that order shows: dropping the
    // earlier bridge entry leaves other, bridge, while dropping the later one would leave bridge,
    // other.
    manager.addPlatformInMotion(other);
    manager.addPlatformInMotion(bridge);
    EXPECT_EQ(manager.PlatformInMotion,
              (std::vector<engine::Ref<engine::GameObject>>{bridge, other, bridge}));
    EXPECT_TRUE(MovementManager::isParentInMotion(piece));
    EXPECT_FALSE(MovementManager::isParentInMotion(bridge));  // a root has no parent to wait for

    // The first move's end takes out one entry: the piece still waits for the second.
    manager.removePlatformInMotion(bridge);
    EXPECT_EQ(manager.PlatformInMotion, (std::vector<engine::Ref<engine::GameObject>>{other, bridge}));
    EXPECT_TRUE(MovementManager::isParentInMotion(piece));

    manager.removePlatformInMotion(bridge);
    EXPECT_EQ(manager.PlatformInMotion, (std::vector<engine::Ref<engine::GameObject>>{other}));
    EXPECT_FALSE(MovementManager::isParentInMotion(piece));

    // An end with no move listed changes nothing.
    manager.removePlatformInMotion(bridge);
    EXPECT_EQ(manager.PlatformInMotion, (std::vector<engine::Ref<engine::GameObject>>{other}));
}

TEST_F(MovementManagerTest, TheCarriedPlatformRuleOfAGlideFollowsThePiecesParentAndItsLife) {
    ASSERT_TRUE(fixture.load("First"));
    MovementManager& manager = fixture.component<MovementManager>("Managers");
    engine::GameObject& bridge = fixture.object("Bridge");
    engine::GameObject& piece = fixture.world.createObject("Piece", &bridge);
    // The rule is built once, before anything moves, and called again after each change. It
    // therefore has to look up the parent and the moving list on each call instead of keeping the
    // answer from its creation.
    const std::function<bool()> carried = MovementManager::carriedPlatformRule(piece);

    EXPECT_FALSE(carried());
    manager.addPlatformInMotion(bridge);
    EXPECT_TRUE(carried());
    // The bridge stays listed here, so the answer turns false through the change of parent alone.
    piece.setParent(nullptr);  // stepped off onto the ground
    EXPECT_FALSE(carried());
    piece.setParent(&bridge);
    EXPECT_TRUE(carried());
    // The bridge is still listed and was the piece's parent, so only the end of the piece can make
    // the rule false. The rule outlives the piece and must notice that it is gone.
    fixture.world.destroy(piece);
    fixture.frames(1);
    EXPECT_FALSE(carried());
}

}  // namespace
}  // namespace sixrealms
