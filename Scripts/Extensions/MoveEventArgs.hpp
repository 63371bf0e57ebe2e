// MoveEventArgs.hpp: the record a leader broadcasts for each move it starts.
#pragma once

#include <optional>

#include "engine/core/Math.hpp"

namespace sixrealms {

class MoveEventArgs {
public:
    MoveEventArgs(engine::Vector2 direction, engine::Vector2 startPosition, engine::Vector2 endPosition, bool goBack,
                  std::optional<bool> flipX);
    /// The royals only tell their facing; the vectors stay zero and GoBack false.
    explicit MoveEventArgs(std::optional<bool> flipX);

    /// The chain reverses: the hero steps onto its own first dog while the follower trails the dogs.
    bool GoBack = false;
    /// Unit direction of the move; zero for a move that stays on the spot.
    engine::Vector2 Direction;
    engine::Vector2 StartPosition;
    engine::Vector2 EndPosition;
    /// Empty when the mover keeps its facing; otherwise its sprite's flip at the end of the move (true = left).
    std::optional<bool> FlipX;
};

}  // namespace sixrealms
