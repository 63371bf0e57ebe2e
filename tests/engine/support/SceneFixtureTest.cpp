// SceneFixtureTest.cpp: the scene fixture builds a scene from text, steps it, and drives the pointer.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics2D.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/view/PointerEventData.hpp"
#include "tests/support/SceneFixture.hpp"

namespace enginetest {
namespace {

/// Reads a swipe the way a pad does: the drag from the press, once the finger has moved.
class DragReader : public engine::Component {
public:
    engine::Vector2 drag;
    int steps = 0;
    // These names let scene text use the component's fields, as registration under "DragReader"
    // lets it use the type.
    static void describe(engine::Fields<DragReader>& f) { f("drag", &DragReader::drag)("steps", &DragReader::steps); }
    // The drag is measured from the press each time and not added up, so the last move alone
    // decides the value.
    void onPointerMove(const engine::PointerEventData& e) override { drag = e.position - e.pressPosition; }
    void fixedUpdate() override { ++steps; }
    void start() override { engine::Log::info("pad ready"); }
};

TEST(SceneFixtureTest, BuildsASceneFromTextStepsItAndSwipes) {
    // The type has to be registered before the load, because the scene text refers to it by name.
    engine::Registry::global().add<DragReader>("DragReader");
    testsupport::SceneFixture fixture;
    // The prefab is added first, since the map's legend points at this path.
    fixture.addFile("prefabs/Wall.json",
                    R"({"name": "Wall", "layer": 6, "components": {"BoxCollider": {"offset": [0.5, 0.5]}}})");
    ASSERT_TRUE(fixture.loadScene(R"({
        "scene": "LevelForest_01_Scene",
        "objects": [{"name": "Gamepad", "tag": "Gamepad", "components": {"UIElement": {}, "DragReader": {}}}],
        "map": {"origin": [0, 2], "rows": ["###", "#.#", "###"], "legend": {"#": "prefabs/Wall.json", ".": null}}
    })"));
    EXPECT_EQ(fixture.world.activeSceneName(), "LevelForest_01_Scene");

    fixture.physicsStep();
    EXPECT_EQ(fixture.component<DragReader>("Gamepad").steps, 1);
    EXPECT_TRUE(fixture.log.contains("pad ready", engine::LogLevel::Info));

    // The second value is the distance moved and not the end point, so the drag read below is the
    // same (0, 150).
    fixture.swipe({500.0f, 500.0f}, {0.0f, 150.0f});
    EXPECT_EQ(fixture.component<DragReader>("Gamepad").drag, engine::Vector2(0.0f, 150.0f));

    // The middle tile is open on all sides: the walls sit half a tile from its centre.
    const auto hit = fixture.world.physics().rayCast({1.5f, 1.5f}, engine::Vector2::up(), 52.0f, 1u << 6);
    // The test stops here on a miss, because the lines below use the object that was hit.
    ASSERT_TRUE(hit);
    // The ray starts at y 1.5 and the wall above begins at y 2. That wall is the second tile of
    // the top row, which the map's origin puts at (1, 2).
    EXPECT_EQ(hit.distance, 0.5f);
    EXPECT_EQ(hit.gameObject()->position(), engine::Vector3(1.0f, 2.0f, 0.0f));
}

TEST(SceneFixtureTest, ABrokenSceneFailsTheLoadWithTheLoadersMessage) {
    testsupport::SceneFixture fixture;
    const ::testing::AssertionResult loaded =
        fixture.loadScene(R"({"scene": "Broken", "objects": [{"name": "X", "components": {"Nope": {}}}]})");
    EXPECT_FALSE(loaded);
    // The path in the message is made from the scene's own name, "Broken".
    EXPECT_NE(std::string(loaded.message()).find("scenes/Broken.json"), std::string::npos) << loaded.message();
}

TEST(SceneFixtureTest, TheShippedBuildListLoads) {
    testsupport::SceneFixture fixture(testsupport::SceneFixture::Assets::Shipped);
    // An empty list would let the loop below pass without loading anything.
    ASSERT_FALSE(fixture.loader().buildList().empty());
    for (const std::string& path : fixture.loader().buildList()) {
        const std::string name = std::filesystem::path(path).stem().string();
        EXPECT_TRUE(fixture.load(name)) << name;
        // Two frames let the scene run a little before the same fixture loads the next one.
        fixture.frames(2);
    }
}

}  // namespace
}  // namespace enginetest
