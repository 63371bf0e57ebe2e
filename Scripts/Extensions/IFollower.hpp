// IFollower.hpp: a leader that a dog chain can attach to, and the two events the chain answers.
#pragma once

#include "Scripts/Extensions/MoveEventHandler.hpp"

namespace sixrealms {

/// Implemented (as a second base next to engine::Component) by the hero and the pairing enemy.
class IFollower {
public:
    virtual ~IFollower() = default;
    static constexpr const char* interfaceName = "IFollower";

    /// The leader starts a move its chain must follow.
    MoveEventHandler StartFollow;
    /// The leader has stopped; the chain stops too.
    EventHandler EndFollow;
};

}  // namespace sixrealms
