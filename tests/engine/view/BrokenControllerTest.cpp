// BrokenControllerTest.cpp: a scene naming an animation controller that cannot be loaded is refused like any other
// broken asset, except in the window, which reports it and still shows the piece's sprite.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EngineComponents.hpp"
#include "engine/core/Log.hpp"
#include "engine/view/DrawList.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "tests/support/SceneFixture.hpp"

namespace enginetest {
namespace {

// Feeds the same set of unusable controllers through two ways of loading a scene. With the default
// checks, loading fails with a message naming scene, object, component, field and controller file,
// and leaves no hero in the world. With the checks turned off, the scene loads, the Animator logs
// the problem, and the object's own sprite is still drawn. Both tests build a new fixture per
// case, so files and logs do not mix.
struct BrokenController {
    const char* name;
    const char* text;     // nullptr: no such file
    const char* problem;  // what the message says after the controller's path
};

// The unfinished text is 12 characters long and the error is placed at column 13, where the text
// ends. Two cases expect only the path, leaving the rest of the wording open.
const std::vector<BrokenController> brokenControllers{
    {"syntax", "{\"states\": [", "animations/Hero.json:1:13: "},
    {"misspelt key", R"({"states": [{"name": "Idle", "loops": true}]})", "animations/Hero.json: "},
    {"no states", R"({"states": []})", "animations/Hero.json: "},
    {"missing", nullptr, "animations/Hero.json: no such file"},
};

std::string heroScene() {
    return R"({"scene": "Hero", "objects": [{"name": "Camera", "components": {"Camera": {}}},
        {"name": "Hero", "components": {
        "SpriteRenderer": {"sprite": "hero_idle"}, "Animator": {"controller": "animations/Hero.json"}}}]})";
}

TEST(BrokenControllerTest, IsAnErrorOfTheSceneNamingTheSceneTheObjectAndTheControllerFile) {
    for (const BrokenController& c : brokenControllers) {
        testsupport::SceneFixture fixture;
        engine::registerEngineComponents();
        if (c.text) fixture.addFile("animations/Hero.json", c.text);
        std::string error;
        fixture.addScene(heroScene());
        // Calls the world directly to receive the error as a string, which must begin with the
        // scene's path.
        EXPECT_FALSE(fixture.world.loadSceneNow("Hero", &error)) << c.name;
        const std::string expected = "scenes/Hero.json: object \"Hero\", component \"Animator\", field "
                                     "\"controller\": " + std::string(c.problem);
        EXPECT_EQ(error.rfind(expected, 0), 0u) << c.name << ": " << error;
        EXPECT_EQ(fixture.world.findByName("Hero"), nullptr) << c.name;
    }
}

TEST(BrokenControllerTest, TheWindowReportsItAndStillShowsTheSprite) {
    for (const BrokenController& c : brokenControllers) {
        testsupport::SceneFixture fixture;
        engine::registerEngineComponents();
        // Has to be set before the scene is loaded, since the check happens during loading.
        fixture.loader().setChecksNamedAssets(false);
        if (c.text) fixture.addFile("animations/Hero.json", c.text);
        ASSERT_TRUE(fixture.loadScene(heroScene())) << c.name;
        fixture.frames(3);
        EXPECT_TRUE(fixture.log.contains("Animator on \"Hero\": cannot load animation controller: " +
                                             std::string(c.problem),
                                         engine::LogLevel::Error))
            << c.name;
        EXPECT_EQ(fixture.component<engine::SpriteRenderer>("Hero").sprite, "hero_idle") << c.name;
        const engine::DrawList drawn = engine::DrawList::build(fixture.world);
        // The single command is the hero's sprite; the scene's camera is needed for it, as a world
        // without one draws nothing.
        ASSERT_EQ(drawn.commands.size(), 1u) << c.name;
        EXPECT_EQ(drawn.commands.front().name, "hero_idle") << c.name;
    }
}

}  // namespace
}  // namespace enginetest
