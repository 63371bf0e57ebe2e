// Physics2D.hpp: the scene-facing physics: probes against colliders and trigger notices to components.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace engine {

class BoxCollider;
class GameObject;
class World;

struct RaycastHit2D {
    BoxCollider* collider = nullptr;
    float distance = 0.0f;
    bool body = false;  // the collider belongs to a body

    explicit operator bool() const { return collider != nullptr; }
    GameObject* gameObject() const;
};

class Physics2D {
public:
    explicit Physics2D(World& world) : world_(world) {}

    /// The nearest enabled collider on an active object in the mask along the ray; a ray starting inside or on a
    /// box reports it at distance 0; a miss or a zero direction reports nothing at distance 0.
    RaycastHit2D rayCast(Vector2 origin, Vector2 direction, float length, std::uint32_t layerMask);
    /// A collider of the mask that the circle penetrates (touching is not enough), or nullptr.
    BoxCollider* overlapCircle(Vector2 centre, float radius, std::uint32_t layerMask);
    std::vector<BoxCollider*> overlapCircleAll(Vector2 centre, float radius, std::uint32_t layerMask);
    /// Colliders whose box contains the point (pointer hits), in no particular order.
    std::vector<BoxCollider*> collidersAtPoint(Vector2 point);
    /// Whether collidersAtPoint would count this collider, as the proxies stand after sync().
    bool holdsPoint(const BoxCollider& collider, Vector2 point) const;

    /// The physics update of a fixed step: brings boxes up to date and delivers trigger exits, then enters.
    void step();
    /// Brings the proxies of changed colliders up to date (done before each query and each physics update).
    void sync();

    PhysicsWorld& world() { return physicsWorld_; }

    // Called by colliders.
    void add(BoxCollider& collider);
    void remove(BoxCollider& collider);
    /// Gives these colliders new ids, the lowest free ones, in the order their current ids were given (the order
    /// they were made, within one scene's build): a scene built while the old one still held its ids gets, once
    /// that one is gone, the ids a first load gives it. Asked only before they have met anything.
    void renumber(std::vector<BoxCollider*> colliders);
    void markDirty(BoxCollider& collider);

private:
    void syncCollider(BoxCollider& collider);
    void deliver(const std::vector<TriggerPair>& pairs, bool enter);
    void deliverTo(BoxCollider& receiver, BoxCollider& other, bool enter);
    BoxCollider* colliderOf(ProxyId proxy) const;

    World& world_;
    PhysicsWorld physicsWorld_;
    std::vector<BoxCollider*> colliders_;
    std::vector<BoxCollider*> dirty_;  // colliders whose proxy is out of date
    std::vector<BoxCollider*> syncing_;  // the ones sync() is bringing up to date (kept for its room)
};

}  // namespace engine
