// SpriteAsset.hpp: one sprite of the game's resources, known by its asset name.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

/// A sprite renderer names its sprite by `name`; the drawing front end finds the image at `path`.
struct SpriteAsset {
    /// The file name without ".png", e.g. "magicstick_1".
    std::string name;
    /// The asset path of the image, e.g. "Resources/Sprites/Tilemaps/5 - swamp/magicstick/magicstick_1.png".
    std::string path;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

}  // namespace engine
