// Physics2D.cpp: keeping proxies in step with colliders, probes, and trigger notices.
#include "engine/physics/Physics2D.hpp"

#include <algorithm>

#include "engine/physics/BoxCollider.hpp"
#include "engine/scene/World.hpp"

namespace engine {
namespace {

std::uint64_t bodyIdOf(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        if (const Body* body = o->getComponent<Body>(); body && body->enabled()) return body->handle().packed();
    }
    return 0;
}

/// A collider taking part whose box, not empty, holds the point (its edges included).
bool boxHolds(const BoxCollider& c, Vector2 point) {
    if (!c.participates()) return false;
    const Aabb box = c.worldBox();
    return box.max.x > box.min.x && box.max.y > box.min.y && point.x >= box.min.x && point.x <= box.max.x &&
           point.y >= box.min.y && point.y <= box.max.y;
}

}  // namespace

GameObject* RaycastHit2D::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

void Physics2D::add(BoxCollider& collider) {
    collider.index_ = colliders_.size();
    colliders_.push_back(&collider);
    ProxyDesc desc;
    desc.enabled = false;
    desc.user = collider.handle().packed();
    collider.proxy_ = physicsWorld_.create(desc);
    markDirty(collider);
}

void Physics2D::markDirty(BoxCollider& collider) {
    if (collider.dirty_) return;
    collider.dirty_ = true;
    collider.dirtyIndex_ = dirty_.size();
    dirty_.push_back(&collider);
}

void Physics2D::remove(BoxCollider& collider) {
    // Swap-remove keeps tearing down a level linear in its colliders.
    if (collider.index_ < colliders_.size() && colliders_[collider.index_] == &collider) {
        colliders_[collider.index_] = colliders_.back();
        colliders_[collider.index_]->index_ = collider.index_;
        colliders_.pop_back();
    }
    if (collider.dirty_ && collider.dirtyIndex_ < dirty_.size() && dirty_[collider.dirtyIndex_] == &collider) {
        dirty_[collider.dirtyIndex_] = dirty_.back();
        dirty_[collider.dirtyIndex_]->dirtyIndex_ = collider.dirtyIndex_;
        dirty_.pop_back();
    }
    collider.dirty_ = false;
    if (collider.proxy_ == 0) return;
    const ProxyId proxy = std::exchange(collider.proxy_, 0);
    const std::vector<TriggerPair> touching = physicsWorld_.destroy(proxy);
    // The other side hears of the exit now, while this collider still exists and reads as inactive.
    for (const TriggerPair& pair : touching) {
        BoxCollider* other = colliderOf(pair.a == proxy ? pair.b : pair.a);
        if (other) deliverTo(*other, collider, false);
    }
}

void Physics2D::renumber(std::vector<BoxCollider*> colliders) {
    std::erase_if(colliders, [](const BoxCollider* c) { return c->proxy_ == 0; });
    std::sort(colliders.begin(), colliders.end(),
              [](const BoxCollider* a, const BoxCollider* b) { return a->proxy_ < b->proxy_; });
    for (BoxCollider* c : colliders) remove(*c);
    for (BoxCollider* c : colliders) add(*c);
}

BoxCollider* Physics2D::colliderOf(ProxyId proxy) const {
    if (proxy == 0) return nullptr;
    return detail::asA<BoxCollider>(HandleTable::resolve(HandleId::unpack(physicsWorld_.desc(proxy).user)));
}

void Physics2D::syncCollider(BoxCollider& c) {
    const GameObject& object = c.gameObject();
    ProxyDesc desc;
    desc.box = c.worldBox();
    desc.layer = object.layer();
    desc.trigger = c.isTrigger_;
    desc.body = bodyIdOf(object);
    desc.enabled = c.participates();
    desc.user = c.handle().packed();
    physicsWorld_.update(c.proxy_, desc);
}

void Physics2D::sync() {
    // Staged objects (a scene still being built) are not in the scene yet: they stay out until it is committed.
    syncing_.swap(dirty_);
    for (BoxCollider* c : syncing_) {
        c->dirty_ = false;
        if (c->proxy_ != 0) syncCollider(*c);
    }
    syncing_.clear();
}

RaycastHit2D Physics2D::rayCast(Vector2 origin, Vector2 direction, float length, std::uint32_t layerMask) {
    sync();
    const RayHit hit = physicsWorld_.rayCast(origin, direction, length, layerMask);
    if (!hit) return {};
    return {colliderOf(hit.proxy), hit.distance, hit.body};
}

BoxCollider* Physics2D::overlapCircle(Vector2 centre, float radius, std::uint32_t layerMask) {
    sync();
    return colliderOf(physicsWorld_.overlapCircle(centre, radius, layerMask));
}

std::vector<BoxCollider*> Physics2D::overlapCircleAll(Vector2 centre, float radius, std::uint32_t layerMask) {
    sync();
    std::vector<BoxCollider*> out;
    for (ProxyId id : physicsWorld_.overlapCircleAll(centre, radius, layerMask)) {
        if (BoxCollider* c = colliderOf(id)) out.push_back(c);
    }
    return out;
}

std::vector<BoxCollider*> Physics2D::collidersAtPoint(Vector2 point) {
    sync();
    std::vector<BoxCollider*> out;
    for (BoxCollider* c : colliders_) {
        if (boxHolds(*c, point)) out.push_back(c);
    }
    return out;
}

bool Physics2D::holdsPoint(const BoxCollider& collider, Vector2 point) const {
    const bool registered = collider.index_ < colliders_.size() && colliders_[collider.index_] == &collider;
    return registered && boxHolds(collider, point);
}

void Physics2D::step() {
    sync();
    const TriggerChanges changes = physicsWorld_.updatePairs();
    deliver(changes.exits, false);
    deliver(changes.enters, true);
}

void Physics2D::deliver(const std::vector<TriggerPair>& pairs, bool enter) {
    for (const TriggerPair& pair : pairs) {
        BoxCollider* a = colliderOf(pair.a);
        BoxCollider* b = colliderOf(pair.b);
        if (!a || !b) continue;
        const Ref<BoxCollider> refB(b);
        deliverTo(*a, *b, enter);
        if (BoxCollider* stillB = refB.get(); stillB && HandleTable::resolve(a->handle())) {
            deliverTo(*stillB, *a, enter);
        }
    }
}

void Physics2D::deliverTo(BoxCollider& receiver, BoxCollider& other, bool enter) {
    GameObject& object = receiver.gameObject();
    const Ref<BoxCollider> otherRef(other);
    for (std::size_t i = 0; i < object.components().size(); ++i) {
        Component* c = object.components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (!otherRef) return;
        if (enter) {
            c->onTriggerEnter(other);
        } else {
            c->onTriggerExit(other);
        }
    }
}

}  // namespace engine
