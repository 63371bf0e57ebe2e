// SceneFixture.hpp: a world with in-memory scene files, a clock to step and a pointer to press, for tests.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/SceneLoader.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Math.hpp"
#include "engine/platform/NetworkReachability.hpp"
#include "engine/platform/WebPageOpener.hpp"
#include "engine/prefs/PreferenceStore.hpp"
#include "engine/scene/World.hpp"

namespace testsupport {

/// Builds scenes from JSON strings (and, when asked, the shipped assets), steps frames and physics steps, sends
/// pointer events and swipes, and keeps every log line. Preferences live in a fresh temporary folder.
class SceneFixture {
public:
    static constexpr float frameTime = 1.0f / 30.0f;

    enum class Assets { InMemoryOnly, Shipped };
    explicit SceneFixture(Assets assets = Assets::InMemoryOnly);
    ~SceneFixture();
    SceneFixture(const SceneFixture&) = delete;
    SceneFixture& operator=(const SceneFixture&) = delete;

    engine::World world;
    engine::LogCapture log;

    engine::SceneLoader& loader() { return *loader_; }
    engine::PreferenceStore& preferences() { return *preferences_; }
    const std::filesystem::path& dataDirectory() const { return dataDirectory_; }
    /// The run's network answer (reachable at first) and the web pages asked for; the world's other services
    /// (texts, adverts) are in world.services() and may be replaced by a test.
    engine::FixedNetworkReachability& network() { return *network_; }
    engine::RecordingWebPageOpener& webPages() { return *webPages_; }

    /// Adds a prefab or any other asset file, given by its path under the assets folder.
    void addFile(const std::string& path, const std::string& text);
    /// Adds a scene file (named by its "scene" field), appends it to the build list, and loads it.
    ::testing::AssertionResult loadScene(const std::string& sceneJson);
    /// Adds a scene file to the build list without loading it.
    std::string addScene(const std::string& sceneJson);
    ::testing::AssertionResult load(const std::string& sceneName);

    void frames(int count = 1);
    void seconds(double duration);
    /// One frame exactly one physics step long.
    void physicsStep();

    void pointerDown(engine::Vector2 screen, int pointerId = engine::kLeftMouseButton);
    void pointerMove(engine::Vector2 screen, int pointerId = engine::kLeftMouseButton);
    void pointerUp(engine::Vector2 screen, int pointerId = engine::kLeftMouseButton);
    /// Down at `from`, a frame later a move by `delta`; the finger stays down until pointerUp.
    void swipe(engine::Vector2 from, engine::Vector2 delta, int pointerId = engine::kLeftMouseButton);

    /// The object at a path of names from the scene roots ("Items/Wall"); fails the test when there is none.
    engine::GameObject& object(std::string_view path);
    engine::GameObject* find(std::string_view path) const;
    template <class T>
    T& component(std::string_view path) {
        T* c = object(path).getComponent<T>();
        if (!c) {
            ADD_FAILURE() << "no such component on " << path;
            throw std::runtime_error("missing component");
        }
        return *c;
    }

private:
    void writeBuildList();
    void installServices();
    void sendPointer(engine::PointerAction action, engine::Vector2 screen, int pointerId);

    std::shared_ptr<engine::SceneLoader> loader_;
    std::shared_ptr<engine::PreferenceStore> preferences_;
    std::shared_ptr<engine::FixedNetworkReachability> network_;
    std::shared_ptr<engine::RecordingWebPageOpener> webPages_;
    std::filesystem::path dataDirectory_;
    std::vector<std::string> buildList_;
};

/// Writes an assets folder whose only scene, "Pad", holds one UI element and nothing else to do: hours of play on it
/// take little real time.
void writePadAssets(const std::filesystem::path& assets);

}  // namespace testsupport
