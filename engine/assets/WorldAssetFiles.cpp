// WorldAssetFiles.cpp: reaches the asset files through the world's scene loader.
#include "engine/assets/WorldAssetFiles.hpp"

#include "engine/assets/SceneLoader.hpp"

namespace engine {

const AssetFiles* worldAssetFiles(const World& world) {
    const auto* loader = dynamic_cast<const SceneLoader*>(world.sceneSource());
    return loader ? &loader->files() : nullptr;
}

}  // namespace engine
