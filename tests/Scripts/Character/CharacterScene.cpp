// CharacterScene.cpp: small scenes for the talking characters: a camera, the catalogue, an interface, characters.
#include "tests/Scripts/Character/CharacterScene.hpp"

#include <cstdint>
#include <iterator>

#include "Scripts/Scenes/LevelProgressionX.hpp"
#include "Scripts/Scenes/ResourcesManager.hpp"
#include "engine/assets/SpriteFolder.hpp"
#include "engine/core/Log.hpp"
#include "engine/prefs/PreferenceStore.hpp"
#include "engine/view/Camera.hpp"
#include "tests/support/PngBytes.hpp"

namespace charactertest {

namespace {

using testsupport::pngHeaderBytes;

// addSprites uses this one list both for the index and for the files it adds, so a name put here
// is indexed and present together.
constexpr const char* spriteFiles[] = {"merlin_idle_0.png", "merlin_idle_2.png", "merlin_jump_1.png",
                                       "merlin_turn_1.png", "speak_left.png",    "speak_right.png"};

}  // namespace

// The sprites go in before any scene can load. The fixture is a member, so it is already built
// when this body runs.
CharacterScene::CharacterScene() { addSprites(); }

void CharacterScene::addSprites() {
    // The two constants are joined as they stand, with no separator, while the file names below
    // get a "/" in front.
    const std::string folder = std::string(sixrealms::ResourcesManager::resourcesFolder) +
                               std::string(sixrealms::ResourcesManager::spriteFolders()[0]);
    engine::Json index;
    // The index lists bare file names with their extension; the folder is left out of each entry.
    index["sprites"] = std::vector<std::string>(std::begin(spriteFiles), std::end(spriteFiles));
    fixture.addFile(engine::SpriteFolder::indexPath(folder), index.dump());
    // The files differ in name only, so a test can tell sprites apart by name but not by their
    // picture.
    for (const char* file : spriteFiles) fixture.addFile(folder + "/" + file, pngHeaderBytes());
}

// ASSERT_TRUE leaves only this function when the save fails. The failure is recorded, but the
// calling test goes on.
void CharacterScene::setFrontier(int level) {
    fixture.preferences().setInt(sixrealms::LevelProgressionX::currentLevelKey, level);
    ASSERT_TRUE(fixture.preferences().save());
}

// Opens a second store on the saved file instead of asking the fixture's own, so a value changed
// in memory but not saved does not show. A file without the key gives currentLevelDefault.
int CharacterScene::storedFrontier() const {
    const engine::PreferenceStore reopened(fixture.dataDirectory() / engine::PreferenceStore::fileName);
    return reopened.getInt(sixrealms::LevelProgressionX::currentLevelKey,
                           sixrealms::LevelProgressionX::currentLevelDefault);
}

// Builds the object by joining text, so the name and the fields go in unescaped and must already
// be valid inside JSON.
std::string CharacterScene::characterJson(const CharacterSetup& setup) {
    std::string controller = R"("Character": "merlin")";
    // The link is only a name. Whether an object called Interface exists is decided by
    // withInterface in sceneJson, so a test can have either one without the other.
    if (setup.linkInterface) controller += R"(, "interfaceAnimator": "@Interface")";
    // The comma is added here, so fields must be a plain list of members with no comma at its
    // start or end.
    if (!setup.fields.empty()) controller += ", " + setup.fields;
    // std::to_string writes six decimals, so a position of (1.5, 2) becomes [1.500000, 2.000000].
    const std::string position =
        "[" + std::to_string(setup.position.x) + ", " + std::to_string(setup.position.y) + "]";
    // The box sits slightly below the root: for a character at (2, 3) its middle is (2, 2.85), the
    // point screenOf aims at.
    const std::string trigger = R"("BoxCollider": {"size": [0.66, 0.66], "offset": [0, -0.15], "isTrigger": true})";
    if (setup.bare) {
        return R"({"name": ")" + setup.name + R"(", "position": )" + position + R"(, "components": {)" + trigger +
               R"(, "CharacterController": {)" + controller + "}}}";
    }
    // The root and the hint start with sprites of their own and the bubble with none, so a root
    // sprite other than "authored" shows that something replaced it.
    return R"({"name": ")" + setup.name + R"(", "position": )" + position + R"(, "components": {
                "SpriteRenderer": {"sprite": "authored"}, )" +
           trigger + R"(, "Animator": {}, "CharacterController": {)" + controller + R"(}},
             "children": [
                {"name": "Dialog", "components": {"SpriteRenderer": {}},
                 "children": [{"name": "Text", "components": {"Text": {}}}]},
                {"name": "Indication", "components": {"SpriteRenderer": {"sprite": "hint"}}}]})";
}

std::string CharacterScene::sceneJson(const Scene& scene) {
    // The camera is always present and comes first, which lets each optional part below begin with
    // a comma. Its tag marks it as the main camera, which screenOf relies on.
    std::string objects =
        R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
            "components": {"Camera": {"orthographicSize": 6}}})";
    if (scene.withCatalogue) objects += R"(, {"name": "Managers", "components": {"ResourcesManager": {}}})";
    if (scene.withInterface) objects += R"(, {"name": "Interface", "components": {"Animator": {}}})";
    for (const CharacterSetup& setup : scene.characters) objects += ", " + characterJson(setup);
    if (!scene.objects.empty()) objects += ", " + scene.objects;
    return R"({"scene": ")" + scene.name + R"(", "objects": [)" + objects + "]}";
}

::testing::AssertionResult CharacterScene::load(const Scene& scene) { return fixture.loadScene(sceneJson(scene)); }

// No scene from sceneJson holds an "Arrived" object unless a test adds it, so finding one shows
// that the change of scene took place.
void CharacterScene::addTarget(const std::string& sceneName) {
    fixture.addScene(R"({"scene": ")" + sceneName + R"(", "objects": [{"name": "Arrived"}]})");
}

// Looks the component up anew on each call, so after a change of scene call it again instead of
// keeping the reference.
sixrealms::CharacterController& CharacterScene::character(const std::string& name) {
    return fixture.component<sixrealms::CharacterController>(name);
}

engine::Animator& CharacterScene::interfaceAnimator() { return fixture.component<engine::Animator>("Interface"); }

// Needs a loaded scene, because it uses the main camera without a check. An object without a
// collider is aimed at by its own position.
engine::Vector2 CharacterScene::screenOf(const std::string& name) {
    const engine::GameObject& object = fixture.object(name);
    const engine::BoxCollider* trigger = object.getComponent<engine::BoxCollider>();
    const engine::Vector3 centre = object.position() + engine::Vector3(trigger ? trigger->offset() : engine::Vector2());
    return engine::Camera::main(fixture.world)->worldToScreen(centre);
}

// Asks the controller for its renderer. The text "(no renderer)" keeps a missing renderer apart
// from one whose sprite name is empty.
std::string CharacterScene::spriteOf(const std::string& name) {
    const engine::SpriteRenderer* drawer = character(name).spriteRenderer();
    return drawer ? drawer->sprite : "(no renderer)";
}

// False means either hidden or missing, so a false result alone does not prove that the bubble
// exists.
bool CharacterScene::bubbleShown(const std::string& name) {
    const engine::SpriteRenderer* bubble = character(name).dialogSpriteRenderer();
    return bubble != nullptr && bubble->visible();
}

bool CharacterScene::hintShown(const std::string& name) {
    const engine::SpriteRenderer* hint = character(name).indicationSpriteRenderer();
    return hint != nullptr && hint->visible();
}

// A line counts only when it is an error and its text names CharacterController; warnings and
// errors of other components are left out.
std::vector<std::string> CharacterScene::characterErrors() const {
    std::vector<std::string> out;
    for (const engine::LogCapture::Line& line : fixture.log.lines()) {
        if (line.level == engine::LogLevel::Error && line.text.find("CharacterController") != std::string::npos) {
            out.push_back(line.text);
        }
    }
    return out;
}

}  // namespace charactertest
