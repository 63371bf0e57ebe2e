// MoveEventArgs.cpp: the two ways a move record is made.
#include "Scripts/Extensions/MoveEventArgs.hpp"

namespace sixrealms {

MoveEventArgs::MoveEventArgs(engine::Vector2 direction, engine::Vector2 startPosition, engine::Vector2 endPosition,
                             bool goBack, std::optional<bool> flipX)
    : GoBack(goBack), Direction(direction), StartPosition(startPosition), EndPosition(endPosition), FlipX(flipX) {}

MoveEventArgs::MoveEventArgs(std::optional<bool> flipX) : FlipX(flipX) {}

}  // namespace sixrealms
