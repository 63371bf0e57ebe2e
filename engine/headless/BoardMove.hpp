// BoardMove.hpp: the moves a player can make on a level's board, as the level tools name them.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Math.hpp"

namespace engine {

/// The moves a player can make: the four swipes, and waiting until something on the board changes.
enum class BoardMove : std::uint8_t { Up = 0, Down = 1, Left = 2, Right = 3, Wait = 4 };
inline constexpr int boardMoveCount = 5;
const char* boardMoveName(BoardMove move);
Vector2 boardMoveDirection(BoardMove move);
/// The swipe that walks back a swipe; Wait has none.
std::optional<BoardMove> oppositeMove(BoardMove move);

}  // namespace engine
