// ShippedSpritesTest.cpp: every shipped scene, played headless for a while, shows only sprites the catalogue holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Scripts/Scenes/ResourcesManager.hpp"
#include "engine/assets/AssetFiles.hpp"
#include "engine/assets/SpriteFolder.hpp"
#include "engine/view/Animator.hpp"
#include "engine/view/AnimatorController.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "tests/support/SceneFixture.hpp"

namespace sixrealmstest {
namespace {

using sixrealms::ResourcesManager;
using testsupport::SceneFixture;

constexpr double playedSeconds = 3.0;
constexpr std::size_t shownProblems = 10;

/// The names the catalogue loads, read from the folders themselves: a scene without a catalogue of its own
/// (the village) is checked against the same names the game would look in.
std::set<std::string> catalogueNames() {
    engine::AssetFiles files{SIXREALMS_ASSET_DIR};
    std::vector<engine::SpriteAsset> sprites;
    for (std::string_view folder : ResourcesManager::spriteFolders()) {
        std::vector<std::string> problems;
        const auto failure = engine::SpriteFolder::load(
            files, std::string(ResourcesManager::resourcesFolder) + std::string(folder), sprites, problems);
        EXPECT_FALSE(failure) << *failure;
        for (const std::string& problem : problems) ADD_FAILURE() << problem;
    }
    std::set<std::string> names;
    for (const engine::SpriteAsset& sprite : sprites) names.insert(sprite.name);
    return names;
}

/// Collects, once each, the sprites a running scene shows or can show that the catalogue lacks.
class SpriteAudit {
public:
    SpriteAudit(const std::set<std::string>& names, std::string scene) : names_(names), scene_(std::move(scene)) {}

    /// What the sprite renderers show right now, hidden ones included (a bubble shows its sprite later).
    void checkRenderers(const engine::World& world) {
        for (const engine::SpriteRenderer* renderer : world.findComponents<engine::SpriteRenderer>(true)) {
            if (renderer->sprite.empty()) continue;  // shows nothing on purpose, like a hidden bubble
            need(renderer->sprite, renderer->gameObject().path() + " shows");
        }
    }

    /// Every frame of every state an animation can reach, not only the ones a few seconds happen to visit.
    void checkAnimators(const engine::World& world) {
        for (engine::Animator* animator : world.findComponents<engine::Animator>(true)) {
            const auto controller = animator->runtimeController();
            if (!controller) continue;
            for (const engine::AnimatorState& state : controller->states) {
                for (const std::string& frame : state.frames) {
                    need(frame, animator->gameObject().path() + " " + controller->path + " " + state.name);
                }
            }
        }
    }

    /// The lookups the game's pieces made through the catalogue, when the scene holds one.
    void checkCatalogueLookups() {
        const ResourcesManager* catalogue = ResourcesManager::Instance.get();
        if (catalogue && catalogue->missedLookups() > 0) {
            problems_.insert(scene_ + ": " + std::to_string(catalogue->missedLookups()) +
                             " catalogue lookups found nothing, the first: " + catalogue->firstMissedName());
        }
    }

    const std::set<std::string>& problems() const { return problems_; }

private:
    void need(const std::string& sprite, const std::string& where) {
        if (names_.count(sprite) == 0) problems_.insert(scene_ + ": " + where + " \"" + sprite + "\"");
    }

    const std::set<std::string>& names_;
    std::string scene_;
    std::set<std::string> problems_;
};

/// Loads the scene as the first of the run (each level can be started directly) and plays it a while.
std::set<std::string> auditScene(SceneFixture& fixture, const std::string& scene,
                                 const std::set<std::string>& names) {
    SpriteAudit audit(names, scene);
    const ::testing::AssertionResult loaded = fixture.load(scene);
    EXPECT_TRUE(loaded) << scene;
    if (!loaded) return audit.problems();
    audit.checkRenderers(fixture.world);
    audit.checkAnimators(fixture.world);
    const int frameCount = static_cast<int>(playedSeconds / SceneFixture::frameTime);
    for (int i = 0; i < frameCount; ++i) {
        fixture.frames(1);
        audit.checkRenderers(fixture.world);
    }
    audit.checkCatalogueLookups();
    for (const engine::LogCapture::Line& line : fixture.log.lines()) {
        // The catalogue and the animations report sprite folders, images and controllers they could not read.
        if (line.text.find("ResourcesManager: ") != std::string::npos ||
            line.text.find("animation controller") != std::string::npos) {
            EXPECT_TRUE(false) << scene << ": " << line.text;
        }
    }
    return audit.problems();
}

std::string sceneNameOf(const std::string& buildListPath) { return std::filesystem::path(buildListPath).stem().string(); }

std::string listed(const std::set<std::string>& problems) {
    std::string text = std::to_string(problems.size()) + " sprites missing:";
    std::size_t shown = 0;
    for (const std::string& problem : problems) {
        if (shown++ == shownProblems) return text + "\n  ...";
        text += "\n  " + problem;
    }
    return text;
}

TEST(ShippedSpritesTest, EveryShippedSceneShowsOnlySpritesTheCatalogueHolds) {
    const std::set<std::string> names = catalogueNames();
    ASSERT_FALSE(names.empty());
    std::vector<std::string> scenes;
    {
        SceneFixture lister(SceneFixture::Assets::Shipped);
        scenes = lister.loader().buildList();
    }
    ASSERT_FALSE(scenes.empty()) << "the shipped build list names no scene";

    std::set<std::string> problems;
    std::size_t renderersSeen = 0;
    for (const std::string& path : scenes) {
        SceneFixture fixture(SceneFixture::Assets::Shipped);
        problems.merge(auditScene(fixture, sceneNameOf(path), names));
        renderersSeen += fixture.world.findComponents<engine::SpriteRenderer>(true).size();
    }
    EXPECT_TRUE(problems.empty()) << listed(problems);
    // Levels draw their hero at least; an audit that saw no renderer at all proves nothing.
    EXPECT_GT(renderersSeen, 0u);
}

/// The audit itself: a scene whose drawer names a frame nobody painted, an animation with such a frame, and a
/// piece asking the catalogue for a colour that does not exist are each reported with the scene and the place.
TEST(ShippedSpritesTest, TheAuditNamesEachMissingSpriteWithItsSceneAndObject) {
    const std::set<std::string> names = catalogueNames();
    SceneFixture fixture(SceneFixture::Assets::Shipped);
    fixture.addFile("animations/BrokenAnimator.json", R"({
        "parameters": {},
        "states": [ { "name": "Idle", "frames": ["robinHood_idle_0", "robinHood_idle_99"], "frameRate": 6 } ]
    })");
    const std::string scene = fixture.addScene(R"({
        "scene": "AuditScene",
        "include": ["prefabs/Managers.json"],
        "objects": [ { "name": "Items", "children": [
            { "name": "Crate", "components": { "SpriteRenderer": { "sprite": "forest_toggle_block_6" } } },
            { "name": "Hidden", "active": false, "components": { "SpriteRenderer": { "sprite": "speak_middle" } } },
            { "name": "Blank", "components": { "SpriteRenderer": { "sprite": "" } } },
            { "name": "Ghost", "components": {
                "SpriteRenderer": { "sprite": "robinHood_idle_0" },
                "Animator": { "controller": "animations/BrokenAnimator.json" } } }
        ] } ]
    })");
    ASSERT_TRUE(fixture.load(scene));
    ASSERT_NE(ResourcesManager::Instance.get(), nullptr);
    EXPECT_NE(ResourcesManager::Instance->GetSprite("magicstick", 1), nullptr);
    EXPECT_EQ(ResourcesManager::Instance->missedLookups(), 0u) << "a lookup that finds its sprite is no miss";
    EXPECT_EQ(ResourcesManager::Instance->GetSprite("forest_toggle", "crystal", 7), nullptr);
    EXPECT_EQ(ResourcesManager::Instance->GetSprite("forest_toggle", "crystal", 8), nullptr);

    SpriteAudit audit(names, scene);
    audit.checkRenderers(fixture.world);
    audit.checkAnimators(fixture.world);
    audit.checkCatalogueLookups();
    const std::set<std::string> expected = {
        "AuditScene: Items/Crate shows \"forest_toggle_block_6\"",
        "AuditScene: Items/Hidden shows \"speak_middle\"",
        "AuditScene: Items/Ghost animations/BrokenAnimator.json Idle \"robinHood_idle_99\"",
        "AuditScene: 2 catalogue lookups found nothing, the first: forest_toggle_crystal_7",
    };
    EXPECT_EQ(audit.problems(), expected);

    // Played on, the animation reaches its missing frame and the drawer shows it.
    fixture.seconds(0.5);
    SpriteAudit later(names, scene);
    later.checkRenderers(fixture.world);
    EXPECT_EQ(later.problems().count("AuditScene: Items/Ghost shows \"robinHood_idle_99\""), 1u);
}

}  // namespace
}  // namespace sixrealmstest
