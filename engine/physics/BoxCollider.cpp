// BoxCollider.cpp: the collider's world box and its registration with the physics.
#include "engine/physics/BoxCollider.hpp"

#include <cmath>

#include "engine/physics/Physics2D.hpp"
#include "engine/scene/World.hpp"

namespace engine {

Aabb BoxCollider::worldBox() const {
    const GameObject& object = gameObject();
    const Vector3 scale = object.lossyScale();
    const Vector3 position = object.position();
    const Vector2 centre{position.x + offset.x * scale.x, position.y + offset.y * scale.y};
    const Vector2 half{std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f};
    return {centre - half, centre + half};
}

bool BoxCollider::participates() const { return isActiveAndEnabled(); }

void BoxCollider::attachedToObject() { world().physics().add(*this); }

void BoxCollider::detachingFromObject() { world().physics().remove(*this); }

}  // namespace engine
