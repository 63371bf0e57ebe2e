// Prefab.hpp: a template of objects that can be instantiated into a world.
#pragma once

#include <memory>
#include <string>

namespace engine {

class GameObject;
class World;

class PrefabAsset {
public:
    virtual ~PrefabAsset() = default;
    /// The asset path the template was loaded from, e.g. "prefabs/Wall.json".
    virtual const std::string& path() const = 0;
    /// Creates the template's objects under `parent` (a root when nullptr) without running any handler.
    /// Returns the new root, or nullptr with a message naming the file and the place.
    virtual GameObject* build(World& world, GameObject* parent, std::string& error) const = 0;
};

/// A designer field that names a prefab.
struct PrefabRef {
    std::shared_ptr<const PrefabAsset> asset;

    explicit operator bool() const { return asset != nullptr; }
    const PrefabAsset* operator->() const { return asset.get(); }
    bool operator==(const PrefabRef& other) const { return asset == other.asset; }
};

}  // namespace engine
