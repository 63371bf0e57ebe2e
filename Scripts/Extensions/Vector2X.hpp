// Vector2X.hpp: the fixed vectors every moving piece shares (tile centre offset, side probe lengths) and sign().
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

    /// -1, 0 or 1: the way a difference points along one axis; 0 stays 0 (no way), unlike a plain copysign.
    static constexpr float sign(float value) {
        if (value > 0.0f) return 1.0f;
        if (value < 0.0f) return -1.0f;
        return 0.0f;
    }
    /// Each axis by sign(): (3, -0.5) gives (1, -1), (0, 2) gives (0, 1), and the zero vector stays zero.
    static constexpr engine::Vector2 sign(engine::Vector2 value) { return {sign(value.x), sign(value.y)}; }
};

}  // namespace sixrealms
