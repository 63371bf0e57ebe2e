// BoardMove.hpp: the moves a player can make on a level's board, as the level tools name them.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Math.hpp"

namespace engine {

/// The moves a player can make: the four swipes, waiting until something on the board changes, and holding down
/// and letting go of a button the game names (`BoardRules::holdButton`). While something rides that a held finger
/// steers (`BoardRules::steering`), the four directions put the finger down on the pad (or drag it) that way and
/// keep it there, Wait lets the ride go on as the finger is, and Release lifts the finger.
enum class BoardMove : std::uint8_t { Up = 0, Down = 1, Left = 2, Right = 3, Wait = 4, Hold = 5, Release = 6 };
inline constexpr int boardMoveCount = 7;
const char* boardMoveName(BoardMove move);
/// The direction of a swipe or a steer; zero for the other moves.
Vector2 boardMoveDirection(BoardMove move);
/// The swipe that walks back a swipe; the other moves have none.
std::optional<BoardMove> oppositeMove(BoardMove move);

}  // namespace engine
