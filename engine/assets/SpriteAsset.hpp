// SpriteAsset.hpp: one sprite of the game's resources, known by its asset name.
#pragma once

#include <string>

namespace engine {

/// A sprite renderer names its sprite by `name`; the drawing front end finds the image at `path`. The image's
/// size is read from its header only when asked (SpriteFolder::readSize): a headless run opens no image.
struct SpriteAsset {
    /// The file name without ".png", e.g. "magicstick_1".
    std::string name;
    /// The asset path of the image, e.g. "Resources/Sprites/Tilemaps/5 - swamp/magicstick/magicstick_1.png".
    std::string path;
};

}  // namespace engine
