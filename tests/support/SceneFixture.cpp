// SceneFixture.cpp: the test fixture's files, clock and pointer.
#include "tests/support/SceneFixture.hpp"

#include <atomic>
#include <fstream>
#include <unistd.h>

#include "Scripts/GameComponents.hpp"
#include "engine/EngineComponents.hpp"
#include "engine/ads/AdSettings.hpp"
#include "engine/localization/LocalizationService.hpp"
#include "engine/scene/FieldCodec.hpp"

namespace testsupport {
namespace {

// The process id keeps parallel test processes apart and the counter keeps fixtures within one
// process apart. Ids are reused by the system, so a folder left by an earlier run is cleared
// before use.
std::filesystem::path freshDataDirectory() {
    static std::atomic<int> counter{0};
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("sixrealms-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

// Order matters: component types are registered before any scene can be loaded, and the loader
// exists before installServices() reads its files.
SceneFixture::SceneFixture(Assets assets) : dataDirectory_(freshDataDirectory()) {
    engine::registerEngineComponents();
    sixrealms::registerGameComponents();
    engine::AssetFiles files = assets == Assets::Shipped ? engine::AssetFiles(SIXREALMS_ASSET_DIR) : engine::AssetFiles();
    loader_ = std::make_shared<engine::SceneLoader>(std::move(files));
    // Kept so that addScene() extends the shipped list instead of replacing it. In-memory fixtures
    // start with no list, and the first addScene() writes one.
    if (assets == Assets::Shipped) buildList_ = loader_->buildList();
    preferences_ = std::make_shared<engine::PreferenceStore>(dataDirectory_ / engine::PreferenceStore::fileName);
    world.setSceneSource(loader_);
    world.setPreferences(preferences_);
    installServices();
}

// Needs loader_, whose files supply the advert settings and the texts. The fixture holds on to the
// network and web page objects it hands to the world, so a test can steer or inspect the very ones
// in use.
void SceneFixture::installServices() {
    engine::PlatformServices& services = world.services();
    network_ = std::make_shared<engine::FixedNetworkReachability>(true);
    webPages_ = std::make_shared<engine::RecordingWebPageOpener>();
    services.network = network_;
    services.webPages = webPages_;
    std::optional<std::string> error;
    services.ads = engine::makeSimulatedAdService(engine::readAdSettings(loader_->files(), error));
    // No system language: the service selects nothing by itself, as on a machine whose language is not offered.
    services.localization = std::make_shared<engine::LocalizationService>(
        std::shared_ptr<const engine::AssetFiles>(loader_, &loader_->files()), "",
        engine::LocalizationService::gameTableNames());
}

SceneFixture::~SceneFixture() {
    // The world is still alive in the destructor's body, so its reference to the store is dropped
    // first, then the fixture's own, and only then is the folder deleted.
    world.setPreferences(nullptr);
    preferences_.reset();
    // Takes the overload that reports through an error code, since an exception leaving a
    // destructor would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(dataDirectory_, ignored);
}

void SceneFixture::addFile(const std::string& path, const std::string& text) { loader_->files().addFile(path, text); }

void SceneFixture::writeBuildList() {
    engine::Json list;
    list["scenes"] = buildList_;
    loader_->files().addFile(engine::SceneLoader::buildListPath, list.dump(2));
}

std::string SceneFixture::addScene(const std::string& sceneJson) {
    // Parsing without exceptions turns malformed text into a discarded value, which is not an
    // object. Such a scene is still stored, as UnnamedScene, so a test can load broken input and
    // look at the error. Two scenes without a name share one path.
    const engine::Json parsed = engine::Json::parse(sceneJson, nullptr, false);
    std::string name = "UnnamedScene";
    if (parsed.is_object() && parsed.contains("scene") && parsed["scene"].is_string()) {
        name = parsed["scene"].get<std::string>();
    }
    const std::string path = "scenes/" + name + ".json";
    loader_->files().addFile(path, sceneJson);
    // Adding a scene of the same name again keeps its single entry and its place in the list.
    if (std::find(buildList_.begin(), buildList_.end(), path) == buildList_.end()) buildList_.push_back(path);
    writeBuildList();
    return name;
}

::testing::AssertionResult SceneFixture::loadScene(const std::string& sceneJson) { return load(addScene(sceneJson)); }

::testing::AssertionResult SceneFixture::load(const std::string& sceneName) {
    // The loader's message becomes the assertion's text, so a failed expectation says why the
    // scene did not load.
    std::string error;
    if (world.loadSceneNow(sceneName, &error)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << error;
}

void SceneFixture::frames(int count) {
    for (int i = 0; i < count; ++i) world.frame(frameTime);
}

void SceneFixture::seconds(double duration) { world.runFor(duration, frameTime); }

void SceneFixture::physicsStep() { world.frame(engine::Clock::fixedDeltaTime); }

// Runs one frame per event, so each event is handled before the next is queued; a swipe therefore
// takes two frames.
void SceneFixture::sendPointer(engine::PointerAction action, engine::Vector2 screen, int pointerId) {
    world.queuePointerEvent({action, screen, pointerId});
    frames(1);
}

void SceneFixture::pointerDown(engine::Vector2 screen, int pointerId) {
    sendPointer(engine::PointerAction::Down, screen, pointerId);
}

void SceneFixture::pointerMove(engine::Vector2 screen, int pointerId) {
    sendPointer(engine::PointerAction::Move, screen, pointerId);
}

void SceneFixture::pointerUp(engine::Vector2 screen, int pointerId) {
    sendPointer(engine::PointerAction::Up, screen, pointerId);
}

void SceneFixture::swipe(engine::Vector2 from, engine::Vector2 delta, int pointerId) {
    pointerDown(from, pointerId);
    // `delta` is relative to the start: from (100, 100) by (50, 0) the move is sent at (150, 100).
    pointerMove(from + delta, pointerId);
}

// For "Items/Wall" the root must be named "Items" and the rest, "Wall", is looked up beneath it.
// Without a slash the whole path is the root's name.
engine::GameObject* SceneFixture::find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (engine::GameObject* root : world.roots()) {
        if (root->name() != rootName) continue;
        if (slash == std::string_view::npos) return root;
        // Roots may share a name, so a miss under one goes on to the next; the first match wins.
        if (engine::GameObject* found = root->find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

engine::GameObject& SceneFixture::object(std::string_view path) {
    engine::GameObject* found = find(path);
    if (!found) {
        // Records the failure for the test's report, then throws, because a reference cannot stand
        // for a missing object.
        ADD_FAILURE() << "no object at " << path;
        throw std::runtime_error("missing object");
    }
    return *found;
}

void writePadAssets(const std::filesystem::path& assets) {
    // Comes first because a file stream does not create missing folders. Each stream below is a
    // temporary, closed at the end of its statement, so both files are complete on return.
    std::filesystem::create_directories(assets / "scenes");
    std::ofstream(assets / "build-list.json") << R"({"scenes": ["scenes/Pad.json"]})";
    std::ofstream(assets / "scenes/Pad.json")
        << R"({"scene": "Pad", "objects": [{"name": "Pad", "components": {"UIElement": {}}}]})";
}

}  // namespace testsupport
