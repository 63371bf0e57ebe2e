// RailwayContact.hpp: the count of railway triggers a rider touches, kept alike by the hero and pairing enemies.
#pragma once

#include "Scripts/Items/RailwayController.hpp"
#include "engine/core/Math.hpp"
#include "engine/scene/Ref.hpp"

namespace engine {
class BoxCollider;
}

namespace sixrealms {

/// A rider crossing from one railway tile to the next touches both tiles' triggers for a moment, so it counts
/// them: it rides while the count is above zero, on the tile it touched last. Each rider keeps its own fields
/// (the hero shows some in its scene file); these calls keep them in step. Triggers of other layers change
/// nothing and answer false.
class RailwayContact {
public:
    RailwayContact() = delete;

    /// A railway trigger touched: one more, and it is the current tile.
    static bool entered(const engine::BoxCollider& other, int& count, bool& inCollision,
                        engine::Ref<RailwayController>& current);
    /// A railway trigger left: one fewer; leaving the last one ends the ride (no tile, no previous direction).
    static bool exited(const engine::BoxCollider& other, int& count, bool& inCollision,
                       engine::Ref<RailwayController>& current, engine::Vector2& previousDirection);
};

}  // namespace sixrealms
