// SpriteFolder.hpp: reads a resource folder's index of sprites, in the order it lists them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetFiles.hpp"
#include "engine/assets/PngHeader.hpp"
#include "engine/assets/SpriteAsset.hpp"

namespace engine {

/// A folder's sprites are the PNG files its index names:
///   Resources/Sprites/Tilemaps/5 - swamp/magicstick/index.json = { "sprites": ["magicstick_0.png", "magicstick_1.png"] }
/// The index fixes the order (the first of two sprites with one name wins lookups), works the same for files on
/// disk and files given in memory, and tools/make_placeholder_sprites.py rewrites it from the folder's contents.
/// Loading reads the index alone: no image is opened until someone needs its size or its pixels.
class SpriteFolder {
public:
    static constexpr const char* indexFileName = "index.json";

    /// Appends the folder's sprites to `out`. Returns why the index cannot be used (nothing appended then);
    /// an entry that does not name a .png file is skipped and described in `problems` ("file: what").
    static std::optional<std::string> load(const AssetFiles& files, std::string_view folder,
                                           std::vector<SpriteAsset>& out, std::vector<std::string>& problems);

    /// The image's size from its PNG header (its first bytes only). Returns what is wrong, naming the file.
    static std::optional<std::string> readSize(const AssetFiles& files, const SpriteAsset& sprite, PngHeader& size);

    static std::string indexPath(std::string_view folder);
};

}  // namespace engine
