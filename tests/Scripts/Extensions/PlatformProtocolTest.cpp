// PlatformProtocolTest.cpp: a piece riding platforms: hand-over between two platforms and back onto ground.
#include <gtest/gtest.h>

#include "Scripts/Character/DogController.hpp"
#include "Scripts/Extensions/IChildren.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/scene/Registry.hpp"
#include "tests/support/SceneFixture.hpp"

namespace sixrealms {
namespace {

/// Does what a toggle platform's bridge does with riders, and nothing more.
class RidablePlatform : public engine::Component {
public:
    void onTriggerEnter(engine::BoxCollider& other) override {
        if (const IChildren::Rider rider = IChildren::riderOf(other.gameObject())) {
            IChildren::enterPlatform(*rider.children, *rider.object, gameObject());
        }
    }
    void onTriggerExit(engine::BoxCollider& other) override {
        if (const IChildren::Rider rider = IChildren::riderOf(other.gameObject())) {
            IChildren::exitPlatform(*rider.children, *rider.object);
        }
    }
};

constexpr float glideStep = 0.25f;

class PlatformProtocolTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Registry::global().add<RidablePlatform>("RidablePlatform");
        // Two bridges side by side at x = 1 and x = 2; the dog's own collider sits on a child, as sprites do.
        ASSERT_TRUE(fixture.loadScene(R"({"scene": "Bridges", "objects": [
            {"name": "BridgeA", "children": [{"name": "Platform", "position": [1, 0], "components": {
                "BoxCollider": {"offset": [0.5, 0.5], "isTrigger": true}, "RidablePlatform": {}}}]},
            {"name": "BridgeB", "children": [{"name": "Platform", "position": [2, 0], "components": {
                "BoxCollider": {"offset": [0.5, 0.5], "isTrigger": true}, "RidablePlatform": {}}}]},
            {"name": "Board", "children": [{"name": "Dog", "components": {"DogController": {}, "Body": {}},
                "children": [{"name": "Touch", "components": {
                    "BoxCollider": {"offset": [0.5, 0.5], "size": [0.8, 0.8]}}}]}]}
        ]})"));
        dog_ = &fixture.object("Board/Dog");
        fixture.physicsStep();
    }

    /// Followed by reference: its path changes with every platform it rides.
    engine::GameObject& dog() { return *dog_; }

    /// Moves the dog in small steps, one physics step each, as a tile move would.
    void glideTo(float x) {
        while (dog().position().x < x) {
            dog().setPosition(engine::Vector2{dog().position().x + glideStep, 0.0f});
            fixture.physicsStep();
        }
    }

    testsupport::SceneFixture fixture;

private:
    engine::Ref<engine::GameObject> dog_;
};

TEST_F(PlatformProtocolTest, APiecePassingBetweenAdjoiningPlatformsStaysOnTheSecond) {
    glideTo(1.0f);
    EXPECT_EQ(dog().parent(), &fixture.object("BridgeA/Platform"));

    glideTo(2.0f);
    EXPECT_EQ(dog().parent(), &fixture.object("BridgeB/Platform"));
    EXPECT_FALSE(dog().getComponent<DogController>()->IgnoreNextExit);
}

TEST_F(PlatformProtocolTest, WalkingOffOntoGroundRestoresTheParentFromSceneStart) {
    glideTo(3.0f);
    EXPECT_EQ(dog().parent(), &fixture.object("Board"));
    EXPECT_EQ(dog().position(), engine::Vector3(3.0f, 0.0f, 0.0f));
}

TEST_F(PlatformProtocolTest, ARiderRidesAlongWhileItsPlatformMoves) {
    glideTo(1.0f);
    fixture.object("BridgeA").setPosition(engine::Vector2{0.0f, 2.0f});
    EXPECT_EQ(fixture.object("BridgeA/Platform/Dog").position(), engine::Vector3(1.0f, 2.0f, 0.0f));
}

TEST_F(PlatformProtocolTest, AnExitWhileThePieceIsInactiveKeepsItOnThePlatform) {
    glideTo(1.0f);
    DogController& rider = fixture.component<DogController>("BridgeA/Platform/Dog");
    rider.IgnoreNextExit = true;
    fixture.object("BridgeA/Platform/Dog").setActive(false);
    IChildren::exitPlatform(rider, rider.gameObject());
    EXPECT_EQ(rider.gameObject().parent(), &fixture.object("BridgeA/Platform"));
    EXPECT_FALSE(rider.IgnoreNextExit);  // cleared in every case
}

TEST_F(PlatformProtocolTest, TheRiderIsFoundFromAColliderOnAChildOrNotAtAll) {
    const IChildren::Rider fromChild = IChildren::riderOf(fixture.object("Board/Dog/Touch"));
    EXPECT_EQ(fromChild.object, &dog());
    EXPECT_EQ(fromChild.children, fixture.object("Board/Dog").getComponent<DogController>());
    EXPECT_FALSE(IChildren::riderOf(fixture.object("BridgeA/Platform")));
}

}  // namespace
}  // namespace sixrealms
