// Vector2X.hpp: the fixed vectors every moving piece shares (tile centre offset, side probe lengths).
#pragma once

#include "engine/core/Math.hpp"

namespace sixrealms {

class Vector2X {
public:
    Vector2X() = delete;

    /// Side probe lengths: x for horizontal rays, y for vertical ones.
    static constexpr engine::Vector2 Max{45.0f, 25.0f};
    /// From a grid position (the tile's lower-left corner) to the tile centre.
    static constexpr engine::Vector2 Half{0.5f, 0.5f};
    static constexpr engine::Vector2 HalfWidth{0.5f, 0.0f};
    static constexpr engine::Vector2 HalfHeight{0.0f, 0.5f};
};

}  // namespace sixrealms
