// LoaderTestSupport.hpp: test-only components with a field of every kind, and a world with an in-memory scene loader.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EngineComponents.hpp"
#include "engine/assets/SceneLoader.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/FieldCodec.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/scene/World.hpp"

namespace enginetest {

/// The authored names keep the game's misspelling: files must match it exactly.
enum class Availability { Loading = 0, Avaiable = 1, Locked = 7 };

}  // namespace enginetest

template <>
struct engine::EnumNames<enginetest::Availability> {
    static constexpr std::array<std::pair<std::string_view, enginetest::Availability>, 3> values{{
        {"Loading", enginetest::Availability::Loading},
        {"Avaiable", enginetest::Availability::Avaiable},
        {"Locked", enginetest::Availability::Locked},
    }};
};

namespace enginetest {

inline constexpr int wallsLayer = 8;
inline constexpr int waterLayer = 4;

/// One field of each kind a designer can set.
class Gadget : public engine::Component {
public:
    bool flag = false;
    int count = 0;
    float speed = 0.0f;
    std::string label;
    Availability state = Availability::Loading;
    engine::Vector2 size;
    engine::Vector3 point;
    std::vector<int> steps;
    std::optional<float> limit;
    engine::LayerMask mask;
    engine::Ref<engine::GameObject> target;
    engine::Ref<Gadget> partner;
    engine::PrefabRef spawn;
    std::vector<engine::Ref<engine::GameObject>> route;
    std::optional<engine::Ref<engine::GameObject>> maybeTarget;

    // What awake found, to show references are settled before any handler runs.
    bool awoken = false;
    bool targetSetAtAwake = false;

    static void describe(engine::Fields<Gadget>& f) {
        f("flag", &Gadget::flag)("count", &Gadget::count)("speed", &Gadget::speed)("label", &Gadget::label);
        f("state", &Gadget::state)("size", &Gadget::size)("point", &Gadget::point)("steps", &Gadget::steps);
        f("limit", &Gadget::limit)("mask", &Gadget::mask)("target", &Gadget::target)("partner", &Gadget::partner);
        f("spawn", &Gadget::spawn)("route", &Gadget::route)("maybeTarget", &Gadget::maybeTarget);
    }

    void awake() override {
        awoken = true;
        targetSetAtAwake = target.get() != nullptr;
    }
};

/// A component an object may carry several of.
class Marker : public engine::Component {
public:
    int id = 0;
    static void describe(engine::Fields<Marker>& f) { f("id", &Marker::id); }
};

/// A world whose scene source reads only the files a test gives it.
class LoaderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::registerEngineComponents();
        engine::Registry::global().add<Gadget>("Gadget");
        engine::Registry::global().add<Marker>("Marker");
        engine::LayerNames::set(wallsLayer, "Walls");
        engine::LayerNames::set(waterLayer, "Water");
        loader = std::make_shared<engine::SceneLoader>(engine::AssetFiles());
        world.setSceneSource(loader);
    }

    void add(std::string path, std::string text) { loader->files().addFile(std::move(path), std::move(text)); }

    /// Lists the scenes, in order, on the build list.
    void listScenes(const std::vector<std::string>& paths) {
        std::string text = "{\"scenes\": [";
        for (std::size_t i = 0; i < paths.size(); ++i) text += (i ? ", \"" : "\"") + paths[i] + "\"";
        add(engine::SceneLoader::buildListPath, text + "]}");
    }

    bool load(std::string_view sceneName) {
        error.clear();
        return world.loadSceneNow(sceneName, &error);
    }

    engine::GameObject* root(std::string_view name) const {
        for (engine::GameObject* r : world.roots()) {
            if (r->name() == name) return r;
        }
        return nullptr;
    }

    static std::vector<std::string> namesOf(const std::vector<engine::GameObject*>& objects) {
        std::vector<std::string> names;
        for (const engine::GameObject* o : objects) names.push_back(o->name());
        return names;
    }

    engine::LogCapture log;  // scene-load failures are logged; keep them out of the test output
    engine::World world;
    std::shared_ptr<engine::SceneLoader> loader;
    std::string error;
};

}  // namespace enginetest
