// RailwayContact.cpp: counting the railway triggers a rider touches.
#include "Scripts/Items/RailwayContact.hpp"

#include "Scripts/Extensions/Layers.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/scene/GameObject.hpp"

namespace sixrealms {

namespace {

// Keeps a rider's railway fields, passed in by reference, in step with the triggers its collider
// enters and leaves; a trigger of another layer returns false before a field is written.
bool isRailway(const engine::BoxCollider& other) { return other.gameObject().layer() == layerNumber(Layers::Railway); }

}  // namespace

bool RailwayContact::entered(const engine::BoxCollider& other, int& count, bool& inCollision,
                             engine::Ref<RailwayController>& current) {
    if (!isRailway(other)) return false;
    ++count;
    inCollision = true;
    current = other.gameObject().getComponent<RailwayController>();
    return true;
}

bool RailwayContact::exited(const engine::BoxCollider& other, int& count, bool& inCollision,
                            engine::Ref<RailwayController>& current, engine::Vector2& previousDirection) {
    if (!isRailway(other)) return false;
    --count;
    // Crossing from tile A to tile B counts 1, 2, then 1, so the ride goes on with B still
    // current; the drop to 0 is what clears the fields.
    if (count <= 0) {
        inCollision = false;
        current.reset();
        previousDirection = engine::Vector2::zero();
    } else {
        inCollision = true;
    }
    return true;
}

}  // namespace sixrealms
