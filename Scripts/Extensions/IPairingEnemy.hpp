// IPairingEnemy.hpp: a pairing enemy as the sliding bridges that carry it see it.
#pragma once

#include "engine/core/Math.hpp"

namespace sixrealms {

/// Implemented (as a second base next to engine::Component) by the pairing enemy. A toggle platform asks the
/// ones standing on its bridge whether a slide would tear a pair apart or push the leader off the zone, and
/// keeps an enemy with a dog off a bridge that is moving.
class IPairingEnemy {
public:
    virtual ~IPairingEnemy() = default;
    static constexpr const char* interfaceName = "IPairingEnemy";

    /// True while the enemy has a partner (its PairController is set).
    virtual bool hasPairController() const = 0;
    /// True while a dog is attached to the enemy.
    virtual bool hasAttachedDog() const = 0;
    /// True when its State is `Locked` or `Directer`: the one of a pair that leads the pair's moves.
    virtual bool leadsThePair() const = 0;
    /// The heading of its next move.
    virtual engine::Vector2 currentDirection() const = 0;
};

}  // namespace sixrealms
