// PrefabFile.hpp: a prefab read from a file: a checked object description that builds into any world.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ObjectDescription.hpp"
#include "engine/scene/Prefab.hpp"

namespace engine {

class PrefabLibrary;

class PrefabFile : public PrefabAsset {
public:
    PrefabFile(std::string path, std::weak_ptr<PrefabLibrary> library);

    const std::string& path() const override { return path_; }
    /// References inside ("@Sprite", "@.") resolve within the new instance before this returns. On failure the
    /// objects made so far are destroyed (or, while a scene is staged, left for the scene load to drop).
    GameObject* build(World& world, GameObject* parent, std::string& error) const override;

    const ObjectDescription& root() const { return root_; }
    /// The name an instance gets unless its description gives one.
    const std::string& rootName() const { return rootName_; }
    void setRoot(ObjectDescription root, std::string rootName);

private:
    static const std::vector<GameObject*>& siblingsOf(const World& world, const GameObject* parent);
    static void dropPartialInstance(World& world, const GameObject* parent, std::size_t siblingsBefore);

    std::string path_;
    std::weak_ptr<PrefabLibrary> library_;
    ObjectDescription root_;
    std::string rootName_;
};

}  // namespace engine
