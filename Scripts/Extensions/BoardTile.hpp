// BoardTile.hpp: a tile of the board as whole numbers, for the sets of tiles the board's rules keep.
#pragma once

#include <cmath>
#include <utility>

#include "engine/core/Math.hpp"

namespace sixrealms {

/// A tile's column and row.
using BoardTile = std::pair<int, int>;

/// The tile a position lies on, to the nearest whole tile.
inline BoardTile boardTileOf(engine::Vector2 at) {
    return {static_cast<int>(std::floor(at.x + 0.5f)), static_cast<int>(std::floor(at.y + 0.5f))};
}

}  // namespace sixrealms
