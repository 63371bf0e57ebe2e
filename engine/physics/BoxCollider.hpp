// BoxCollider.hpp: an axis-aligned box on a scene object, for triggers, probes and pointer hits.
#pragma once

#include "engine/core/Math.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Registry.hpp"

namespace engine {

/// The box is centred on the object's position plus `offset`, both scaled by the object's world scale; a tile
/// collider therefore sits at offset (0.5, 0.5) with size (1, 1). Scale 0 shrinks it to nothing.
class BoxCollider : public Component {
public:
    Vector2 size{1.0f, 1.0f};
    Vector2 offset{0.0f, 0.0f};
    bool isTrigger = false;

    static void describe(Fields<BoxCollider>& f) {
        f("size", &BoxCollider::size)("offset", &BoxCollider::offset)("isTrigger", &BoxCollider::isTrigger);
    }

    /// The box in world units, as the physics sees it after its next update.
    Aabb worldBox() const;
    /// True when the collider takes part in physics right now.
    bool participates() const;

private:
    friend class Physics2D;

    void attachedToObject() override;
    void detachingFromObject() override;

    ProxyId proxy_ = 0;
    // What the proxy was last built from, to skip colliders that did not change.
    std::uint64_t syncedStamp_ = 0;
    std::uint64_t syncedStructure_ = 0;
    Vector2 syncedSize_;
    Vector2 syncedOffset_;
    bool syncedTrigger_ = false;
    bool syncedEnabled_ = false;
};

/// Marks an object as a moving body: trigger notices need a body on at least one side. The colliders of the
/// object and of its children belong to the nearest body up the hierarchy.
class Body : public Component {};

}  // namespace engine
