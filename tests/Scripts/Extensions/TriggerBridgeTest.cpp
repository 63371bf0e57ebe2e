// TriggerBridgeTest.cpp: a bridge hands its object's trigger contacts to a listener elsewhere, and only those.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/Extensions/TriggerListener.hpp"
#include "Scripts/Scenes/TriggerBridge.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/scene/Registry.hpp"
#include "tests/support/SceneFixture.hpp"

namespace sixrealms {
namespace {

/// Puts a bridge on its child "Sensor" when the scene starts, as a character does with its collider.
class SensorOwner : public engine::Component, public TriggerListener {
public:
    std::vector<std::string> contacts;

    void start() override { gameObject().find("Sensor")->addComponent<TriggerBridge>().Initialize(*this); }
    void triggerEnter(engine::BoxCollider& other) override { contacts.push_back("enter " + other.gameObject().name()); }
    void triggerExit(engine::BoxCollider& other) override { contacts.push_back("exit " + other.gameObject().name()); }
};

/// A listener that is no component cannot be followed after it is gone, so the bridge does not take it.
class LooseListener : public TriggerListener {
public:
    void triggerEnter(engine::BoxCollider&) override {}
    void triggerExit(engine::BoxCollider&) override {}
};

class TriggerBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Registry::global().add<SensorOwner>("SensorOwner");
        ASSERT_TRUE(fixture.loadScene(R"({"scene": "Sensors", "objects": [
            {"name": "Owner", "components": {"SensorOwner": {}, "BoxCollider": {"offset": [0.5, 0.5]}},
             "children": [{"name": "Sensor", "position": [3, 0], "components": {
                 "BoxCollider": {"offset": [0.5, 0.5], "isTrigger": true}}}]},
            {"name": "Mover", "position": [6, 0], "components": {"Body": {}, "BoxCollider": {"offset": [0.5, 0.5]}}}
        ]})"));
        fixture.physicsStep();
    }

    SensorOwner& owner() { return fixture.component<SensorOwner>("Owner"); }
    void moverTo(float x) {
        fixture.object("Mover").setPosition(engine::Vector2{x, 0.0f});
        fixture.physicsStep();
    }

    testsupport::SceneFixture fixture;
};

TEST_F(TriggerBridgeTest, ForwardsEnterAndExitOfItsOwnObjectWithTheOtherCollider) {
    moverTo(3.0f);
    moverTo(6.0f);
    EXPECT_EQ(owner().contacts, (std::vector<std::string>{"enter Mover", "exit Mover"}));
    EXPECT_EQ(fixture.component<TriggerBridge>("Owner/Sensor").listener.get(), &owner());
}

TEST_F(TriggerBridgeTest, ContactsOfTheOwnersOwnColliderAreNotForwarded) {
    moverTo(0.0f);
    moverTo(6.0f);
    EXPECT_TRUE(owner().contacts.empty());
}

TEST_F(TriggerBridgeTest, ContactsAfterTheListenerIsGoneAreDropped) {
    fixture.world.destroy(owner());
    fixture.frames(1);
    moverTo(3.0f);
    moverTo(6.0f);
    EXPECT_FALSE(fixture.component<TriggerBridge>("Owner/Sensor").listener);
}

TEST_F(TriggerBridgeTest, AListenerThatIsNoComponentIsRefused) {
    LooseListener loose;
    TriggerBridge& bridge = fixture.component<TriggerBridge>("Owner/Sensor");
    bridge.Initialize(loose);
    EXPECT_FALSE(bridge.listener);
    moverTo(3.0f);  // no listener: nothing to call, nothing breaks
}

}  // namespace
}  // namespace sixrealms
