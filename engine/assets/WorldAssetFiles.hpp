// WorldAssetFiles.hpp: the asset files a world loads its scenes from, for components that read assets of their own.
#pragma once

namespace engine {

class AssetFiles;
class World;

/// The files of the world's scene loader, or nullptr when its scenes come from elsewhere (hand-built test worlds).
const AssetFiles* worldAssetFiles(const World& world);

}  // namespace engine
