// CharacterScene.hpp: small scenes for the talking characters: a camera, the catalogue, an interface, characters.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Scripts/Character/CharacterController.hpp"
#include "engine/core/Math.hpp"
#include "tests/support/SceneFixture.hpp"

namespace charactertest {

/// One character. Its tree is the authored one: its own sprite, trigger and animation on the root, then the
/// speech bubble (with the line's Text under it) and the hint bubble as children. `fields` are JSON members
/// added to its CharacterController ("Character" is "merlin" and "interfaceAnimator" the interface, unless set).
struct CharacterSetup {
    std::string name = "Merlin";
    std::string fields{};
    engine::Vector2 position{0.0f, 0.0f};
    /// Only the root with its trigger and controller, for the cases of a tree that lacks its parts.
    bool bare = false;
    /// Its interfaceAnimator names the scene's interface.
    bool linkInterface = true;
};

/// The catalogue holds the "merlin" pack and both bubbles; a scene gets a camera, the catalogue, the interface
/// (an Animator named "Interface") and the given characters and extra objects.
class CharacterScene {
public:
    static constexpr const char* pack = "merlin";

    CharacterScene();

    testsupport::SceneFixture fixture;

    /// Stores and saves "CurrentLevel" before the scene starts.
    void setFrontier(int level);
    /// The frontier as a new reader of the saved file sees it.
    int storedFrontier() const;

    struct Scene {
        std::string name;
        std::vector<CharacterSetup> characters{};
        /// JSON object descriptions, comma-separated.
        std::string objects{};
        bool withCatalogue = true;
        bool withInterface = true;
    };
    ::testing::AssertionResult load(const Scene& scene);
    /// A scene of that name in the build, with a marker object only, for the scene a character leads to.
    void addTarget(const std::string& sceneName);

    sixrealms::CharacterController& character(const std::string& name = "Merlin");
    engine::Animator& interfaceAnimator();
    /// The screen pixel over the middle of a character's trigger.
    engine::Vector2 screenOf(const std::string& name);
    /// The sprite the character's own renderer shows.
    std::string spriteOf(const std::string& name = "Merlin");
    bool bubbleShown(const std::string& name = "Merlin");
    bool hintShown(const std::string& name = "Merlin");
    /// Error lines written by characters.
    std::vector<std::string> characterErrors() const;

    static std::string characterJson(const CharacterSetup& setup);
    static std::string sceneJson(const Scene& scene);

private:
    void addSprites();
};

}  // namespace charactertest
