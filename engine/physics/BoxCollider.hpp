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
    static void describe(Fields<BoxCollider>& f) {
        f("size", &BoxCollider::size_)("offset", &BoxCollider::offset_)("isTrigger", &BoxCollider::isTrigger_);
    }

    Vector2 size() const { return size_; }
    void setSize(Vector2 size);
    Vector2 offset() const { return offset_; }
    void setOffset(Vector2 offset);
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);

    /// The box in world units, as the physics sees it after its next update.
    Aabb worldBox() const;
    /// True when the collider takes part in physics right now.
    bool participates() const;
    void placementChangedFromBody();

private:
    friend class Physics2D;

    void attachedToObject() override;
    void detachingFromObject() override;
    void placementChanged() override;
    void markDirty();

    Vector2 size_{1.0f, 1.0f};
    Vector2 offset_{0.0f, 0.0f};
    bool isTrigger_ = false;
    ProxyId proxy_ = 0;
    std::size_t index_ = 0;       // place in the physics' list of colliders
    std::size_t dirtyIndex_ = 0;  // place in its list of colliders to update, while dirty_
    bool dirty_ = false;  // waiting in the physics' list of colliders to bring up to date
};

/// Marks an object as a moving body: trigger notices need a body on at least one side. The colliders of the
/// object and of its children belong to the nearest body up the hierarchy.
class Body : public Component {
private:
    void attachedToObject() override;
    void detachingFromObject() override;
    void placementChanged() override;
};

}  // namespace engine
