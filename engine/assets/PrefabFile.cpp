// PrefabFile.cpp: building a prefab's objects into a world, as World::instantiate and spawners ask.
#include "engine/assets/PrefabFile.hpp"

#include "engine/assets/ObjectBuilder.hpp"
#include "engine/assets/PrefabLibrary.hpp"
#include "engine/scene/World.hpp"

namespace engine {

PrefabFile::PrefabFile(std::string path, std::weak_ptr<PrefabLibrary> library)
    : path_(std::move(path)), library_(std::move(library)) {}

void PrefabFile::setRoot(ObjectDescription root, std::string rootName) {
    root_ = std::move(root);
    rootName_ = std::move(rootName);
}

GameObject* PrefabFile::build(World& world, GameObject* parent, std::string& error) const {
    // Field values may name other prefabs: the library that read this one still has them.
    const std::shared_ptr<PrefabLibrary> library = library_.lock();
    if (!library) {
        error = path_ + ": the scene loader that read this prefab is gone";
        return nullptr;
    }
    const std::size_t siblingsBefore = siblingsOf(world, parent).size();
    ObjectBuilder builder(world, *library);
    GameObject* root = builder.buildPrefab(*this, parent, error);
    if (root && builder.resolveReferences(error)) return root;
    dropPartialInstance(world, parent, siblingsBefore);
    return nullptr;
}

const std::vector<GameObject*>& PrefabFile::siblingsOf(const World& world, const GameObject* parent) {
    return parent ? parent->children() : world.roots();
}

void PrefabFile::dropPartialInstance(World& world, const GameObject* parent, std::size_t siblingsBefore) {
    // While a scene is staged, the failed scene load drops everything made for it.
    if (world.staging()) return;
    const std::vector<GameObject*> siblings = siblingsOf(world, parent);
    for (std::size_t i = siblingsBefore; i < siblings.size(); ++i) world.destroy(*siblings[i]);
}

}  // namespace engine
