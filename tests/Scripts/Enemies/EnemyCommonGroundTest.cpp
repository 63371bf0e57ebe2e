// EnemyCommonGroundTest.cpp: what every enemy shares: the layout of its prefab, its look from the kinds table,
// the probe thresholds (a zero heading included), the overlap correction and the carried-platform rule.
#include <gtest/gtest.h>

#include <string>

#include "Scripts/Enemies/EnemyKinds.hpp"
#include "Scripts/Enemies/EnemyRunningController.hpp"
#include "Scripts/Extensions/Layers.hpp"
#include "Scripts/Scenes/MovementManager.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/scene/World.hpp"
#include "engine/view/Animator.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "tests/Scripts/Enemies/EnemyBoard.hpp"

namespace sixrealms {
namespace {

using engine::Vector2;
using enemytest::Board;
using enemytest::EnemyBoard;

constexpr const char* runner = "Enemies/EnemyRunning1";

TEST(EnemyCommonGroundTest, EveryEnemyPrefabHasTheLayoutTheBehavioursRead) {
    // Root: a trigger box off the hero's movement layer (the hero is pushed back by movement colliders it
    // enters); a sprite child; a death-touch child that is both the second box collider of the tree and the box
    // of the second child.
    for (const char* prefab :
         {"EnemyRunning", "EnemyFollowing", "EnemyMagnet", "EnemyPairing", "EnemyWaiting", "EnemyLooping"}) {
        SCOPED_TRACE(prefab);
        EnemyBoard board;
        ASSERT_TRUE(board.load({{"###", "#e#", "###"},
                                std::string(R"("e": {"prefab": "prefabs/)") + prefab + R"(.json", "name": "Enemy"})"}));
        engine::GameObject& enemy = board.object("Enemy");
        EXPECT_NE(enemy.layer(), layerNumber(Layers::MovementColider));
        EXPECT_NE(enemy.layer(), layerNumber(Layers::Deathtouch));
        const engine::BoxCollider* root = enemy.getComponent<engine::BoxCollider>();
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(root->isTrigger());
        ASSERT_GE(enemy.childCount(), 2u);
        EXPECT_NE(enemy.child(0)->getComponent<engine::SpriteRenderer>(), nullptr);
        const engine::BoxCollider* touch = enemy.child(1)->getComponent<engine::BoxCollider>();
        ASSERT_NE(touch, nullptr);
        EXPECT_EQ(enemy.getComponentsInChildren<engine::BoxCollider>(true).at(1), touch);
        const int layer = enemy.child(1)->layer();
        EXPECT_TRUE(layer == layerNumber(Layers::Deathtouch) || layer == layerNumber(Layers::DeathtouchEnemy));
    }
}

TEST(EnemyCommonGroundTest, TheKindsTableGivesEachTypeItsSpriteAndController) {
    struct Case {
        const char* type;
        Vector2 heading;
        const char* sprite;
        const char* controller;
        bool flipped;
    };
    const Case cases[] = {
        {"Boar", {1, 0}, "boar_run_0", "BoarAnimator", false},
        {"Centaur", {-1, 0}, "centaur_run_0", "CentaurAnimator", true},
        {"Centaur", {0, 1}, "centaur_run_0", "CentaurAnimator", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " heading " + std::to_string(c.heading.x));
        EnemyBoard board;
        const std::string legend = std::string(R"("e": {"prefab": "prefabs/EnemyRunning.json", "name": "E",
            "components": {"EnemyRunningController": {"RunningType": ")") + c.type +
                                   R"(", "CurrentDirection": [)" + std::to_string(c.heading.x) + ", " +
                                   std::to_string(c.heading.y) + "]}}}";
        ASSERT_TRUE(board.load({{"#####", "#.e.#", "#####"}, legend}));
        board.fixture.frames(1);
        const auto& enemy = board.component<EnemyRunningController>("E");
        ASSERT_NE(enemy.sprite(), nullptr);
        EXPECT_EQ(enemy.sprite()->sprite, c.sprite);
        EXPECT_EQ(enemy.sprite()->flipX, c.flipped);
        ASSERT_NE(enemy.animation(), nullptr);
        ASSERT_NE(enemy.animation()->runtimeController(), nullptr);
        EXPECT_EQ(enemy.animation()->runtimeController()->name, c.controller);
        EXPECT_EQ(enemy.InitialParent.get(), enemy.gameObject().parent());
    }
    // Types outside the table have no look, so the scene's stays.
    EXPECT_FALSE(EnemyKinds::lookOf(static_cast<EnemyRunningType>(7)).has_value());
    EXPECT_FALSE(EnemyKinds::lookOf(static_cast<EnemyMagnetType>(-1)).has_value());
    EXPECT_FALSE(EnemyKinds::lookOf(EnemyWaitingType::Skeleton)->setsSprite());
    EXPECT_EQ(EnemyKinds::lookOf(EnemyFollowingType::MiniGolem)->pack, "minigolem");
    EXPECT_EQ(EnemyKinds::lookOf(EnemyMagnetType::Fangunt)->kind, "idle");
}

TEST(EnemyCommonGroundTest, ProbesCountWholeFreeTilesAndAZeroHeadingFindsNone) {
    // The enemy at (1, 1): two free tiles to its right, one above, none to its left or below.
    EnemyBoard board;
    ASSERT_TRUE(board.load({{"#####", "#.###", "#b..#", "#####"}}));
    const auto& enemy = board.component<EnemyRunningController>(runner);
    EXPECT_EQ(enemy.freeTilesAhead(Vector2::right(), EnemyController::forwardProbeLength), 2);
    EXPECT_EQ(enemy.freeTilesAhead(Vector2::up(), EnemyController::forwardProbeLength), 1);  // hit at 1.5
    EXPECT_EQ(enemy.freeTilesAhead(Vector2::left(), EnemyController::forwardProbeLength), 0);  // hit at 0.5
    // Along no direction at all there is no tile ahead: a probe that read "free for its whole length" here
    // would keep a pulled enemy on the hero's column from ever trying the other axis.
    EXPECT_EQ(enemy.freeTilesAhead(Vector2::zero(), EnemyController::forwardProbeLength), 0);
    EXPECT_TRUE(enemy.sideFree(Vector2::up()));      // hit at 1.5
    EXPECT_FALSE(enemy.sideFree(Vector2::down()));   // hit at 0.5
    EXPECT_FALSE(enemy.sideFree(Vector2::left()));
    EXPECT_TRUE(enemy.sideFree(Vector2::right()));
    EXPECT_FALSE(enemy.sideFree(Vector2::zero()));
}

TEST(EnemyCommonGroundTest, TheOverlapCorrectionLooksOnlyAlongTheHeading) {
    struct Case {
        const char* label;
        Vector2 heading;
        Vector2 collider;  // position of the movement collider met
        bool moved;
        Vector2 after;
    };
    // The enemy stands at (3, 2) in an open room.
    const Case cases[] = {
        {"a collider on its own tile sends it one back", {1, 0}, {3, 2}, true, {2, 2}},
        {"a collider two tiles ahead brings it one forward", {1, 0}, {5, 2}, true, {4, 2}},
        {"the tile ahead only clears the record", {1, 0}, {4, 2}, false, {3, 2}},
        {"heading up, on its own tile: one down", {0, 1}, {3, 2}, true, {3, 1}},
        {"heading left, the other coordinate is not examined", {-1, 0}, {3, 5}, true, {4, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EnemyBoard board;
        ASSERT_TRUE(board.load({{"#######", "#.....#", "#.....#", "#..b..#", "#.....#", "#######"}}));
        auto& enemy = board.component<EnemyRunningController>(runner);
        engine::GameObject& marker = board.object("Items/Wall");
        marker.setPosition(c.collider);
        enemy.noteOverlap(*marker.getComponent<engine::BoxCollider>());
        ASSERT_TRUE(enemy.overMovementCollider().has_value());
        int updates = 0;
        EXPECT_EQ(enemy.correctOverlap(c.heading, [&](Vector2) { ++updates; }), c.moved);
        EXPECT_EQ(enemy.position(), c.after);
        EXPECT_EQ(updates, c.moved ? 1 : 0);
        EXPECT_FALSE(enemy.overMovementCollider().has_value());
    }
}

TEST(EnemyCommonGroundTest, AColliderMetIsRecordedOnceAndNotWhileCarried) {
    EnemyBoard board;
    ASSERT_TRUE(board.load({{"#####", "#.b.#", "#####"}, "", R"({"name": "Platform"})"}));
    auto& enemy = board.component<EnemyRunningController>(runner);
    engine::GameObject& first = board.object("Items/Wall");
    engine::GameObject& platform = board.object("Platform");
    enemy.gameObject().setParent(&platform);
    MovementManager::Instance->addPlatformInMotion(platform);
    EXPECT_TRUE(enemy.isCarried());
    enemy.noteOverlap(*first.getComponent<engine::BoxCollider>());
    EXPECT_FALSE(enemy.overMovementCollider().has_value());
    MovementManager::Instance->removePlatformInMotion(platform);
    EXPECT_FALSE(enemy.isCarried());
    enemy.noteOverlap(*first.getComponent<engine::BoxCollider>());
    const Vector2 recorded = *enemy.overMovementCollider();
    engine::GameObject& other = *board.object("Items").child(5);
    enemy.noteOverlap(*other.getComponent<engine::BoxCollider>());
    EXPECT_EQ(*enemy.overMovementCollider(), recorded);
}

TEST(EnemyCommonGroundTest, AnEnemyWithoutAParentIsNeverCarried) {
    EnemyBoard board;
    ASSERT_TRUE(board.load({{"#####", "#.e.#", "#####"}, R"("e": {"prefab": "prefabs/EnemyRunning.json", "name": "E"})"}));
    auto& enemy = board.component<EnemyRunningController>("E");
    ASSERT_EQ(enemy.gameObject().parent(), nullptr);
    MovementManager::Instance->PlatformInMotion.emplace_back();  // an entry whose platform is gone
    EXPECT_FALSE(enemy.isCarried());
}

}  // namespace
}  // namespace sixrealms
