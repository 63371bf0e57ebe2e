// PhysicsWorldPairTest.cpp: which trigger pairs start and stop touching, as the scene's enter and exit notices need.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.hpp"
#include "tests/engine/physics/PhysicsWorldTestSupport.hpp"

namespace enginetest {
namespace {

using engine::ProxyDesc;
using engine::ProxyId;
using engine::TriggerPair;
using Pairs = std::vector<TriggerPair>;

constexpr std::uint64_t heroBody = 1;
constexpr std::uint64_t crateBody = 2;

struct PhysicsWorldPairs : ::testing::Test {
    engine::PhysicsWorld world;

    /// Runs a pair update and checks both lists at once, so a failure shows the whole change.
    void expectChanges(const Pairs& exits, const Pairs& enters) {
        const engine::TriggerChanges changes = world.updatePairs();
        EXPECT_EQ(changes.exits, exits);
        EXPECT_EQ(changes.enters, enters);
    }
    void expectQuiet() { expectChanges({}, {}); }
};

TEST_F(PhysicsWorldPairs, BodyEntersStaticTriggerAndExitsWhenSideBySide) {
    const ProxyId jumper = world.create(trigger(tileBox(1.0f, 0.0f)));
    const ProxyId hero = world.create(bodyPart(tileBox(0.0f, 0.0f), heroBody));
    expectQuiet();  // side by side from the start

    world.update(hero, bodyPart(tileBox(0.5f, 0.0f), heroBody));
    expectChanges({}, {{jumper, hero}});
    EXPECT_TRUE(world.touching(hero, jumper));
    EXPECT_TRUE(world.touching(jumper, hero));
    expectQuiet();  // staying inside says nothing more

    world.update(hero, bodyPart(tileBox(1.0f, 0.0f), heroBody));
    expectQuiet();
    world.update(hero, bodyPart(tileBox(2.0f, 0.0f), heroBody));
    expectChanges({{jumper, hero}}, {});
    EXPECT_FALSE(world.touching(hero, jumper));
}

TEST_F(PhysicsWorldPairs, DisablingGivesAnExitAndEnablingAnEnter) {
    const ProxyId hero = world.create(bodyPart(tileBox(0.0f, 0.0f), heroBody));
    ProxyDesc railway = trigger(tileBox(0.0f, 0.0f));
    const ProxyId railwayId = world.create(railway);
    expectChanges({}, {{hero, railwayId}});

    railway.enabled = false;
    world.update(railwayId, railway);
    EXPECT_TRUE(world.touching(hero, railwayId)) << "the touching set changes only at the next pair update";
    expectChanges({{hero, railwayId}}, {});
    railway.enabled = true;
    world.update(railwayId, railway);
    expectChanges({}, {{hero, railwayId}});
}

TEST_F(PhysicsWorldPairs, LosingEligibilityCountsAsAnExit) {
    ProxyDesc sensor = trigger(tileBox(0.0f, 0.0f));
    const ProxyId sensorId = world.create(sensor);
    ProxyDesc hero = bodyPart(tileBox(0.0f, 0.0f), heroBody);
    const ProxyId heroId = world.create(hero);
    expectChanges({}, {{sensorId, heroId}});

    sensor.trigger = false;  // two solids: no notices
    world.update(sensorId, sensor);
    expectChanges({{sensorId, heroId}}, {});
    sensor.trigger = true;
    world.update(sensorId, sensor);
    expectChanges({}, {{sensorId, heroId}});
    hero.body = 0;  // the body went: two statics
    world.update(heroId, hero);
    expectChanges({{sensorId, heroId}}, {});
    hero.body = heroBody;
    sensor.body = heroBody;  // now both are parts of the same body
    world.update(heroId, hero);
    world.update(sensorId, sensor);
    expectQuiet();
}

TEST_F(PhysicsWorldPairs, DestroyHandsBackTheTouchingPairsAndNoLaterExit) {
    const ProxyId hero = world.create(trigger(tileBox(0.0f, 0.0f), heroBody));
    const ProxyId floor = world.create(solid(tileBox(0.0f, 0.0f)));
    const ProxyId crate = world.create(bodyPart(boxAt(0.5f, 0.0f, 1.0f, 1.0f), crateBody));
    const ProxyId elsewhere = world.create(trigger(tileBox(9.0f, 9.0f), crateBody));
    const ProxyId elsewhereToo = world.create(solid(tileBox(9.0f, 9.0f)));
    expectChanges({}, {{hero, floor}, {hero, crate}, {elsewhere, elsewhereToo}});

    EXPECT_EQ(world.destroy(hero), (Pairs{{hero, floor}, {hero, crate}}));
    EXPECT_FALSE(world.touching(hero, floor));
    EXPECT_TRUE(world.touching(elsewhere, elsewhereToo));
    // The freed id comes back for a box far away: nothing about the old pairs may resurface.
    const ProxyId reused = world.create(solid(tileBox(-20.0f, 0.0f)));
    ASSERT_EQ(reused, hero);
    expectQuiet();
    EXPECT_TRUE(world.destroy(floor).empty());
}

TEST_F(PhysicsWorldPairs, AProxyMadeAgainInTheSamePlaceEntersAgain) {
    const ProxyId jumper = world.create(trigger(tileBox(0.0f, 0.0f)));
    const ProxyId hero = world.create(bodyPart(tileBox(0.0f, 0.0f), heroBody));
    expectChanges({}, {{jumper, hero}});
    expectQuiet();
    // Gone and made again under the same id, over the same trigger: the next search meets exactly the pairs the
    // last one met, yet the pair is new.
    EXPECT_EQ(world.destroy(hero), (Pairs{{jumper, hero}}));
    ASSERT_EQ(world.create(bodyPart(tileBox(0.0f, 0.0f), heroBody)), hero);
    expectChanges({}, {{jumper, hero}});
    EXPECT_TRUE(world.touching(hero, jumper));
    expectQuiet();
}

TEST_F(PhysicsWorldPairs, BodiesMeetingEachOtherAreReportedOncePerPair) {
    const ProxyId heroTrigger = world.create(trigger(tileBox(0.0f, 0.0f), heroBody));
    const ProxyId crateTrigger = world.create(trigger(tileBox(0.0f, 0.0f), crateBody));
    const ProxyId crateSolid = world.create(bodyPart(tileBox(0.0f, 0.0f), crateBody));
    expectChanges({}, {{heroTrigger, crateTrigger}, {heroTrigger, crateSolid}});
}

struct NeverPair {
    const char* what;
    ProxyDesc first;
    ProxyDesc second;
};

TEST_F(PhysicsWorldPairs, PairsThatNeverNotify) {
    ProxyDesc disabledBody = trigger(tileBox(0.0f, 0.0f), heroBody);
    disabledBody.enabled = false;
    const std::vector<NeverPair> cases = {
        {"two static triggers", trigger(tileBox(0.0f, 0.0f)), trigger(tileBox(0.0f, 0.0f))},
        {"static trigger and static solid", trigger(tileBox(0.0f, 0.0f)), solid(tileBox(0.0f, 0.0f))},
        {"parts of the same body", trigger(tileBox(0.0f, 0.0f), heroBody), bodyPart(tileBox(0.0f, 0.0f), heroBody)},
        {"a body and a solid, no trigger", bodyPart(tileBox(0.0f, 0.0f), heroBody), solid(tileBox(0.0f, 0.0f))},
        {"side by side", trigger(tileBox(0.0f, 0.0f), heroBody), solid(tileBox(1.0f, 0.0f))},
        {"one on top of the other", trigger(tileBox(0.0f, 0.0f), heroBody), solid(tileBox(0.0f, 1.0f))},
        {"corner to corner", trigger(tileBox(0.0f, 0.0f), heroBody), solid(tileBox(1.0f, 1.0f))},
        {"zero-width box inside", trigger(tileBox(0.0f, 0.0f), heroBody), solid(boxAt(0.5f, 0.0f, 0.0f, 1.0f))},
        {"point inside", solid(boxAt(0.5f, 0.5f, 0.0f, 0.0f)), trigger(tileBox(0.0f, 0.0f), heroBody)},
        {"disabled body", disabledBody, solid(tileBox(0.0f, 0.0f))},
    };
    for (const NeverPair& c : cases) {
        SCOPED_TRACE(c.what);
        engine::PhysicsWorld w;
        const ProxyId a = w.create(c.first);
        const ProxyId b = w.create(c.second);
        const engine::TriggerChanges changes = w.updatePairs();
        EXPECT_TRUE(changes.enters.empty());
        EXPECT_TRUE(changes.exits.empty());
        EXPECT_FALSE(w.touching(a, b));
    }
}

TEST_F(PhysicsWorldPairs, BigBoxesPairLikeSmallOnes) {
    // A level-wide zone is too big to file in each cell; it must still meet the bodies inside it.
    const ProxyId zone = world.create(trigger(boxAt(-5.0f, -5.0f, 60.0f, 40.0f)));
    const ProxyId hero = world.create(bodyPart(tileBox(10.0f, 10.0f), heroBody));
    const ProxyId wide = world.create(bodyPart(boxAt(-100.0f, 40.0f, 300.0f, 1.0f), crateBody));
    const ProxyId wideTrigger = world.create(trigger(boxAt(20.0f, 39.5f, 1.0f, 1.0f)));
    expectChanges({}, {{zone, hero}, {wide, wideTrigger}});
    world.update(hero, bodyPart(tileBox(55.0f, 10.0f), heroBody));
    expectChanges({{zone, hero}}, {});
}

TEST_F(PhysicsWorldPairs, ChangesAreSortedByBothIds) {
    std::vector<ProxyId> statics;
    for (int i = 0; i < 6; ++i) statics.push_back(world.create(trigger(tileBox(static_cast<float>(i), 0.0f))));
    // The body spans all six, created last, and is then split by a reused low id.
    const ProxyId body = world.create(bodyPart(boxAt(0.0f, 0.0f, 6.0f, 1.0f), heroBody));
    Pairs expected;
    for (ProxyId s : statics) expected.push_back({s, body});
    expectChanges({}, expected);

    world.destroy(statics[0]);
    const ProxyId lowBody = world.create(bodyPart(boxAt(0.0f, 0.0f, 6.0f, 1.0f), crateBody));
    ASSERT_EQ(lowBody, statics[0]);
    world.update(body, bodyPart(tileBox(20.0f, 0.0f), heroBody));
    Pairs exits;
    for (std::size_t i = 1; i < statics.size(); ++i) exits.push_back({statics[i], body});
    Pairs enters;
    for (std::size_t i = 1; i < statics.size(); ++i) enters.push_back({lowBody, statics[i]});
    expectChanges(exits, enters);
}

/// A scene loaded again after all its proxies went, in whatever order, gets the ids of its first load: its enter
/// notices then come in the same order, and a level replayed after a retry plays as it did the first time.
TEST_F(PhysicsWorldPairs, ProxiesMadeAgainAfterAllWentGetTheIdsOfTheFirstTime) {
    const std::vector<engine::Aabb> boxes{tileBox(0.0f, 0.0f), tileBox(1.0f, 0.0f), tileBox(2.0f, 0.0f),
                                          tileBox(3.0f, 0.0f)};
    std::vector<ProxyId> first;
    for (const engine::Aabb& box : boxes) first.push_back(world.create(trigger(box)));
    const std::vector<std::vector<std::size_t>> destroyOrders{{0, 1, 2, 3}, {3, 1, 0, 2}, {2, 3, 1, 0}};
    for (const std::vector<std::size_t>& order : destroyOrders) {
        SCOPED_TRACE(::testing::PrintToString(order));
        std::vector<ProxyId> live = first;
        for (const std::size_t i : order) world.destroy(live[i]);
        for (std::size_t i = 0; i < boxes.size(); ++i) live[i] = world.create(trigger(boxes[i]));
        EXPECT_EQ(live, first);
        // One proxy made again alone takes the lowest id that is free.
        world.destroy(live[3]);
        world.destroy(live[1]);
        EXPECT_EQ(world.create(trigger(boxes[1])), first[1]);
        EXPECT_EQ(world.create(trigger(boxes[3])), first[3]);
    }
}

}  // namespace
}  // namespace enginetest
