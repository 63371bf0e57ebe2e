// GameObject.cpp: hierarchy, transforms and activity of scene objects.
#include "engine/scene/GameObject.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/World.hpp"

namespace engine {
namespace {

// A parent scale of zero on an axis has no inverse, so the local value there becomes 0 instead of
// infinity or NaN.
float divideOrZero(float value, float by) { return by != 0.0f ? value / by : 0.0f; }

}  // namespace

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject::~GameObject() {
    // Components go first, newest first, so a component never outlives what it was added after.
    while (!components_.empty()) components_.pop_back();
}

// Out-of-range layers are clamped, so 40 becomes 31 and -3 becomes 0. Components learn of a new
// layer through the same placement notice as a move, and it reaches the whole subtree even when
// the layer is unchanged.
void GameObject::setLayer(int layer) {
    layer_ = std::clamp(layer, 0, 31);
    markTransformChanged();
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActiveInHierarchy();
}

// A root takes its parent's share of activity from inScene_, other objects from the parent's
// stored flag, so parents must be refreshed before their children. The new flag is stored before
// any notice goes out, so handlers read the current state.
void GameObject::refreshActiveInHierarchy() {
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : inScene_;
    const bool now = activeSelf_ && parentActive;
    const bool changed = now != activeInHierarchy_;
    activeInHierarchy_ = now;
    if (changed) {
        notifyPlacementChanged();
        world_->onActivityChanged(*this, now);
    }
    // Indexing with a fresh size check keeps the loop valid if a handler adds children and the
    // vector reallocates.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActiveInHierarchy();
}

void GameObject::markTransformChanged() {
    // The whole subtree forgets its world transforms before any component hears of the change, so that one
    // reading a child's position in its notice reads where the child is now.
    forgetWorldTransforms();
    notifyPlacementChangedInSubtree();
}

void GameObject::forgetWorldTransforms() {
    worldPositionKnown_ = false;
    worldScaleKnown_ = false;
    for (GameObject* child : children_) child->forgetWorldTransforms();
}

void GameObject::notifyPlacementChangedInSubtree() {
    notifyPlacementChanged();
    for (GameObject* child : children_) child->notifyPlacementChangedInSubtree();
}

// The range loop requires that placementChanged does not add or remove components on this object.
void GameObject::notifyPlacementChanged() {
    for (const auto& c : components_) c->placementChanged();
}

void GameObject::setParent(GameObject* newParent, bool keepWorldPosition) {
    if (newParent == parent_) return;
    // Accepting such a parent would close a loop, and the upward walks in path() and isChildOf()
    // would never end.
    if (newParent && (newParent == this || newParent->isChildOf(*this))) {
        Log::error("cannot move \"" + path() + "\" under its own descendant \"" + newParent->path() + "\"");
        return;
    }
    // Both values depend on the old parent chain, so they are read before the object is detached.
    const Vector3 worldPosition = position();
    const Vector3 worldScale = lossyScale();
    world_->detachFromParent(*this);
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(this);
    } else {
        world_->roots_.push_back(this);
    }
    // The local scale is set first, then the position, each undoing the new parent's transform.
    // With world scale 2 under a parent of scale 4, the local scale becomes 0.5; world x 10 under
    // a parent at x 2 gives local x (10 - 2) / 4 = 2.
    if (keepWorldPosition) {
        const Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3::one();
        localScale_ = {divideOrZero(worldScale.x, parentScale.x), divideOrZero(worldScale.y, parentScale.y),
                       divideOrZero(worldScale.z, parentScale.z)};
        setPosition(worldPosition);
    }
    world_->noteStructureChanged();
    // Still needed after setPosition, which returns early when the local position comes out equal,
    // and for moves that keep the local values.
    markTransformChanged();
    refreshActiveInHierarchy();
}

void GameObject::setTag(std::string tag) {
    if (tag_ == tag) return;
    tag_ = std::move(tag);
    world_->noteTagChanged();
}

// An empty path returns this object. Among siblings with the same name the first wins, and
// inactive objects are found too.
GameObject* GameObject::find(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty() && current) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const GameObject* c : current->children_) {
            if (c->name_ == part) {
                next = c;
                break;
            }
        }
        current = next;
        // "Panel/Title" leaves "Title" for the next round; without a slash the rest is empty and
        // the loop ends.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(current);
}

// An object missing from its sibling list also reports 0, the same as the first sibling.
std::size_t GameObject::siblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : world_->roots();
    const auto it = std::find(siblings.begin(), siblings.end(), this);
    return it == siblings.end() ? 0 : static_cast<std::size_t>(it - siblings.begin());
}

bool GameObject::isChildOf(const GameObject& ancestor) const {
    for (const GameObject* p = parent_; p; p = p->parent_) {
        if (p == &ancestor) return true;
    }
    return false;
}

std::string GameObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

void GameObject::setLocalPosition(Vector3 position) {
    if (localPosition_ == position) return;
    localPosition_ = position;
    markTransformChanged();
}

void GameObject::setLocalScale(Vector3 scale) {
    if (localScale_ == scale) return;
    localScale_ = scale;
    markTransformChanged();
}

// A root's local position is its world position, so the cache serves only parented objects. A
// parent at x 10 with scale 2 puts a child with local x 3 at 10 + 3 x 2 = 16.
Vector3 GameObject::position() const {
    if (!parent_) return localPosition_;
    if (!worldPositionKnown_) {
        worldPosition_ = parent_->position() + localPosition_.scaled(parent_->lossyScale());
        worldPositionKnown_ = true;
    }
    return worldPosition_;
}

void GameObject::setPosition(Vector3 position) {
    if (!parent_) {
        setLocalPosition(position);
        return;
    }
    const Vector3 parentPosition = parent_->position();
    const Vector3 parentScale = parent_->lossyScale();
    setLocalPosition({divideOrZero(position.x - parentPosition.x, parentScale.x),
                      divideOrZero(position.y - parentPosition.y, parentScale.y),
                      divideOrZero(position.z - parentPosition.z, parentScale.z)});
}

Vector3 GameObject::lossyScale() const {
    if (!parent_) return localScale_;
    if (!worldScaleKnown_) {
        worldScale_ = parent_->lossyScale().scaled(localScale_);
        worldScaleKnown_ = true;
    }
    return worldScale_;
}

// The component must not be null. It gets its owner and its place in the list before the world
// hears of it, so lookups made from that call already find it. The returned reference stays valid
// when the list grows, because only the owning pointers move.
Component& GameObject::attach(std::unique_ptr<Component> component) {
    Component& ref = *component;
    ref.gameObject_ = this;
    components_.push_back(std::move(component));
    world_->noteStructureChanged();
    world_->onComponentAttached(ref);
    return ref;
}

}  // namespace engine
