// BoxCollider.cpp: the collider's world box and its registration with the physics.
#include "engine/physics/BoxCollider.hpp"

#include <cmath>

#include "engine/physics/Physics2D.hpp"
#include "engine/scene/World.hpp"

namespace engine {

// Works out the collider's axis-aligned world box from its object's position and scale, and tells
// the physics when that box or its settings may have changed. Attaching adds the collider to the
// physics and detaching removes it; in between, setters and placement changes meet in markDirty. A
// body passes its own changes on to the colliders below it.
Aabb BoxCollider::worldBox() const {
    const GameObject& object = gameObject();
    const Vector3 scale = object.lossyScale();
    const Vector3 position = object.position();
    const Vector2 centre{position.x + offset_.x * scale.x, position.y + offset_.y * scale.y};
    // A mirrored object has a negative scale; fabs keeps the minimum corner below the maximum.
    // Size 2 at scale -3 gives a half extent of 3.
    const Vector2 half{std::fabs(size_.x * scale.x) * 0.5f, std::fabs(size_.y * scale.y) * 0.5f};
    return {centre - half, centre + half};
}

bool BoxCollider::participates() const { return isActiveAndEnabled(); }

void BoxCollider::setSize(Vector2 size) {
    size_ = size;
    markDirty();
}

void BoxCollider::setOffset(Vector2 offset) {
    offset_ = offset;
    markDirty();
}

void BoxCollider::setTrigger(bool trigger) {
    isTrigger_ = trigger;
    markDirty();
}

void BoxCollider::markDirty() {
    // While proxy_ is 0 the setters just store their values and the physics is not told.
    if (proxy_ != 0) world().physics().markDirty(*this);
}

void BoxCollider::placementChanged() { markDirty(); }

void BoxCollider::attachedToObject() { world().physics().add(*this); }

void BoxCollider::detachingFromObject() { world().physics().remove(*this); }

namespace {
// A body decides which colliders below it belong to it, so they all need a fresh look.
void markCollidersBelow(GameObject& object) {
    for (BoxCollider* c : object.getComponentsInChildren<BoxCollider>(true)) c->placementChangedFromBody();
}
}  // namespace

void BoxCollider::placementChangedFromBody() { markDirty(); }

void Body::attachedToObject() { markCollidersBelow(gameObject()); }
void Body::detachingFromObject() { markCollidersBelow(gameObject()); }
void Body::placementChanged() { markCollidersBelow(gameObject()); }

}  // namespace engine
