// TriggerNoticeTest.cpp: trigger enter and exit notices between scene objects, and probes through the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics2D.hpp"
#include "engine/scene/World.hpp"
#include "tests/engine/scene/RecorderComponent.hpp"

namespace enginetest {
namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

constexpr int wallLayer = 6;
constexpr std::uint32_t wallMask = 1u << wallLayer;
constexpr float step = 0.02f;

struct TriggerNoticeTest : ::testing::Test {
    engine::World world;
    Journal journal;

    /// A tile piece at a grid position: a 1 x 1 box over its tile.
    GameObject& tile(const std::string& name, Vector2 at, bool trigger, bool body, int layer = 0) {
        GameObject& o = world.createObject(name);
        o.setPosition(at);
        o.setLayer(layer);
        BoxCollider& c = o.addComponent<BoxCollider>();
        c.setOffset({0.5f, 0.5f});
        c.setTrigger(trigger);
        if (body) o.addComponent<engine::Body>();
        Recorder& r = o.addComponent<Recorder>();
        r.journal = &journal;
        return o;
    }
    void physicsStep() { world.frame(step); }
    Journal notices() {
        Journal out;
        for (const std::string& line : journal) {
            if (line.find(" enter ") != std::string::npos || line.find(" exit ") != std::string::npos) {
                out.push_back(line);
            }
        }
        journal.clear();
        return out;
    }
};

TEST_F(TriggerNoticeTest, EnterOnOverlapAtSceneStartAndExitOnSeparation) {
    GameObject& hero = tile("Hero", {0, 0}, false, true);
    tile("Jumper", {0, 0}, true, false);
    physicsStep();
    EXPECT_EQ(notices(), (Journal{"Hero enter Jumper", "Jumper enter Hero"}));
    physicsStep();
    EXPECT_TRUE(notices().empty()) << "staying inside says nothing";

    hero.setPosition(Vector2{0.5f, 0.0f});
    physicsStep();
    EXPECT_TRUE(notices().empty()) << "half inside is still inside";
    hero.setPosition(Vector2{1.0f, 0.0f});  // side by side: no positive area
    physicsStep();
    EXPECT_EQ(notices(), (Journal{"Hero exit Jumper", "Jumper exit Hero"}));
}

TEST_F(TriggerNoticeTest, StaticPiecesNeverNotifyEachOther) {
    tile("Wall", {0, 0}, true, false);
    tile("Sign", {0, 0}, true, false);
    physicsStep();
    EXPECT_TRUE(notices().empty());
}

TEST_F(TriggerNoticeTest, DisablingOrDeactivatingGivesTheOtherSideAnExit) {
    tile("Hero", {0, 0}, false, true);
    GameObject& railway = tile("Railway", {0, 0}, true, false);
    physicsStep();
    notices();

    railway.getComponent<BoxCollider>()->setEnabled(false);
    physicsStep();
    EXPECT_EQ(notices(), (Journal{"Hero exit Railway", "Railway exit Hero"}));
    railway.getComponent<BoxCollider>()->setEnabled(true);
    physicsStep();
    EXPECT_EQ(notices(), (Journal{"Hero enter Railway", "Railway enter Hero"}));

    railway.setActive(false);
    physicsStep();
    EXPECT_EQ(notices(), (Journal{"Hero exit Railway (inactive)"}));
}

TEST_F(TriggerNoticeTest, DestructionGivesTheOtherSideAnExitWhileTheObjectReadsInactive) {
    tile("Hero", {0, 0}, false, true);
    GameObject& dog = tile("Dog", {0, 0}, true, false);
    physicsStep();
    notices();
    world.destroy(dog);
    physicsStep();
    EXPECT_EQ(notices(), (Journal{"Hero exit Dog (inactive)"}));
}

TEST_F(TriggerNoticeTest, ScaleZeroShrinksTheColliderToNothing) {
    GameObject& hero = tile("Hero", {0, 0}, false, true);
    tile("Jumper", {0, 0}, true, false, 7);
    physicsStep();
    notices();
    ASSERT_TRUE(world.physics().rayCast({-3.5f, 0.5f}, Vector2::right(), 10.0f, 1u));
    hero.setLocalScale({0.0f, 0.0f, 1.0f});
    physicsStep();
    EXPECT_EQ(notices(), (Journal{"Hero exit Jumper", "Jumper exit Hero"}));
    EXPECT_FALSE(world.physics().rayCast({-3.5f, 0.5f}, Vector2::right(), 10.0f, 1u));
}

TEST_F(TriggerNoticeTest, ChildCollidersBelongToTheBodyAbove) {
    GameObject& hero = world.createObject("Hero");
    hero.addComponent<engine::Body>();
    GameObject& feet = world.createObject("Feet", &hero);
    BoxCollider& c = feet.addComponent<BoxCollider>();
    c.setOffset({0.5f, 0.5f});
    Recorder& r = feet.addComponent<Recorder>();
    r.journal = &journal;
    Recorder& onHero = hero.addComponent<Recorder>();
    onHero.journal = &journal;
    tile("Spikes", {0, 0}, true, false);
    physicsStep();
    EXPECT_EQ(notices(), (Journal{"Feet enter Spikes", "Spikes enter Feet"})) << "never to parents";
}

/// Pieces made again after theirs went, in whatever order they went (a level loaded again after a retry), tell
/// a piece that walks onto their tile in the order they told it the first time.
TEST_F(TriggerNoticeTest, PiecesMadeAgainAfterTheirsWentNotifyInTheOrderOfTheFirstTime) {
    GameObject& hero = tile("Hero", {1, 0}, false, true);
    const std::vector<std::string> names{"Dog", "Tunnel", "Thief"};
    std::vector<GameObject*> pieces;
    for (const std::string& name : names) pieces.push_back(&tile(name, {0, 0}, true, false));
    physicsStep();
    hero.setPosition(Vector2{0.0f, 0.0f});
    physicsStep();
    const Journal first = notices();
    ASSERT_EQ(first.size(), 6u);

    hero.setPosition(Vector2{1.0f, 0.0f});
    for (const std::size_t i : {2u, 0u, 1u}) world.destroy(*pieces[i]);
    physicsStep();
    notices();
    for (const std::string& name : names) tile(name, {0, 0}, true, false);
    physicsStep();
    hero.setPosition(Vector2{0.0f, 0.0f});
    physicsStep();
    EXPECT_EQ(notices(), first);
}

/// A level built in code: a hero beside a tile holding two pieces. The hero is made last, as a level's hero may be.
class TwoPieceLevel : public engine::SceneSource {
public:
    explicit TwoPieceLevel(TriggerNoticeTest& test) : test_(test) {}
    const std::vector<std::string>& buildList() const override { return list_; }
    bool build(engine::World&, std::string_view, std::string&) override {
        test_.tile("Dog", {0, 0}, true, false);
        test_.tile("Tunnel", {0, 0}, true, false);
        test_.tile("Hero", {1, 0}, false, true);
        return true;
    }

private:
    TriggerNoticeTest& test_;
    std::vector<std::string> list_{"Level"};
};

/// Loaded again in the same world (a retry, an undo), a level is built while the old one still stands; once it is
/// gone the level plays as on its first load: a piece it makes at run time and the hero's step onto the pieces'
/// tile give their notices in the same order, whether it is the first, second or third load.
TEST_F(TriggerNoticeTest, ALevelLoadedAgainNotifiesInTheOrderOfItsFirstLoadWithAPieceMadeAtRunTime) {
    world.setSceneSource(std::make_shared<TwoPieceLevel>(*this));
    const auto play = [&] {
        EXPECT_TRUE(world.loadSceneNow("Level"));
        physicsStep();
        notices();
        tile("Partner", {0, 0}, true, false);  // made by a piece once the level runs
        physicsStep();
        notices();
        world.findByName("Hero")->setPosition(Vector2{0.0f, 0.0f});
        physicsStep();
        return notices();
    };
    const Journal first = play();
    ASSERT_EQ(first.size(), 6u);
    for (int load = 2; load <= 3; ++load) EXPECT_EQ(play(), first) << "load " << load;
}

struct ProbeTest : TriggerNoticeTest {
    /// Walls on tiles x = 1 ... along the row y = 0, as a level closes a corridor.
    void wallAt(float x) { tile("Wall", {x, 0.0f}, false, false, wallLayer); }
};

TEST_F(ProbeTest, ForwardProbeCountsFreeTilesWithTiesToEven) {
    struct Case {
        float wallX;        // the wall's tile, measured from a hero on tile 0
        float distance;     // ray from the hero's tile centre
        int freeTiles;      // nearest integer of distance - 0.5, ties to even
    };
    for (const Case c : {Case{1.0f, 0.5f, 0}, Case{1.5f, 1.0f, 0}, Case{2.0f, 1.5f, 1}, Case{2.5f, 2.0f, 2},
                         Case{3.5f, 3.0f, 2}, Case{3.0f, 2.5f, 2}}) {
        engine::World fresh;
        GameObject& wall = fresh.createObject("Wall");
        wall.setPosition(Vector2{c.wallX, 0.0f});
        wall.setLayer(wallLayer);
        wall.addComponent<BoxCollider>().setOffset({0.5f, 0.5f});
        const engine::RaycastHit2D hit = fresh.physics().rayCast({0.5f, 0.5f}, Vector2::right(), 52.0f, wallMask);
        ASSERT_TRUE(hit) << c.wallX;
        EXPECT_EQ(hit.distance, c.distance) << c.wallX;
        EXPECT_EQ(engine::roundToInt(hit.distance - 0.5f), c.freeTiles) << c.wallX;
        EXPECT_EQ(hit.gameObject(), &wall);
    }
}

TEST_F(ProbeTest, ARayFromInsideOrOnTheBoundaryOfABoxHitsItAtZero) {
    wallAt(0.0f);
    for (const Vector2 direction : {Vector2::up(), Vector2::down(), Vector2::left(), Vector2::right()}) {
        const auto inside = world.physics().rayCast({0.5f, 0.5f}, direction, 25.0f, wallMask);
        ASSERT_TRUE(inside);
        EXPECT_EQ(inside.distance, 0.0f);
        const auto onEdge = world.physics().rayCast({1.0f, 0.5f}, direction, 25.0f, wallMask);
        ASSERT_TRUE(onEdge);
        EXPECT_EQ(onEdge.distance, 0.0f);
    }
}

TEST_F(ProbeTest, AMissOrAZeroDirectionReportsNothingAtDistanceZero) {
    wallAt(5.0f);
    const auto miss = world.physics().rayCast({0.5f, 0.5f}, Vector2::left(), 45.0f, wallMask);
    EXPECT_FALSE(miss);
    EXPECT_EQ(miss.distance, 0.0f);
    const auto still = world.physics().rayCast({0.5f, 0.5f}, Vector2::zero(), 45.0f, wallMask);
    EXPECT_FALSE(still);
    EXPECT_EQ(still.distance, 0.0f);
    EXPECT_FALSE(world.physics().rayCast({0.5f, 0.5f}, Vector2::right(), 45.0f, 1u << 8)) << "other layers";
}

TEST_F(ProbeTest, ProbesSeeAMoveAtOnceAndIgnoreInactiveObjects) {
    GameObject& wall = tile("Wall", {3.0f, 0.0f}, false, false, wallLayer);
    EXPECT_EQ(world.physics().rayCast({0.5f, 0.5f}, Vector2::right(), 52.0f, wallMask).distance, 2.5f);
    wall.setPosition(Vector2{2.0f, 0.0f});
    EXPECT_EQ(world.physics().rayCast({0.5f, 0.5f}, Vector2::right(), 52.0f, wallMask).distance, 1.5f);
    wall.setActive(false);
    EXPECT_FALSE(world.physics().rayCast({0.5f, 0.5f}, Vector2::right(), 52.0f, wallMask));
}

TEST_F(ProbeTest, DeathTouchCircleNeedsPositivePenetration) {
    constexpr int deathLayer = 8;
    tile("Spikes", {1.0f, 0.0f}, true, false, deathLayer);
    const std::uint32_t deathMask = 1u << deathLayer;
    EXPECT_EQ(world.physics().overlapCircle({0.5f, 0.5f}, 0.5f, deathMask), nullptr) << "touching is not enough";
    EXPECT_NE(world.physics().overlapCircle({0.6f, 0.5f}, 0.5f, deathMask), nullptr);
    EXPECT_NE(world.physics().overlapCircle({1.5f, 0.5f}, 0.5f, deathMask), nullptr);
}

}  // namespace
}  // namespace enginetest
