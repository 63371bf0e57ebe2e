// GameObject.hpp: a scene object: name, tag, layer, active flag, place in the hierarchy, and its components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/core/Math.hpp"
#include "engine/scene/Ref.hpp"

namespace engine {

class Component;
class World;

/// Transforms are translation and scale only: world position = parent world position + local position x parent
/// world scale (component-wise). An object is active in the scene when it and all its ancestors are active.
class GameObject : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    World& world() const { return *world_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    /// Active in the scene: this object and all its ancestors are active, and it is not waiting to be destroyed.
    bool activeInHierarchy() const { return activeInHierarchy_ && !destroyRequested_; }
    void setActive(bool active);
    bool destroyRequested() const { return destroyRequested_; }

    GameObject* parent() const { return parent_; }
    /// Moves the object under a new parent (nullptr: a root), keeping its world position by default.
    void setParent(GameObject* newParent, bool keepWorldPosition = true);
    const std::vector<GameObject*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    GameObject* child(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    /// A descendant by a path of names joined with '/', e.g. "Sprite" or "Panel/Title"; nullptr if none.
    GameObject* find(std::string_view path) const;
    std::size_t siblingIndex() const;
    bool isChildOf(const GameObject& ancestor) const;
    /// Names from the root down, joined with '/'.
    std::string path() const;

    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vector3 position);
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 scale);
    Vector3 position() const;
    void setPosition(Vector3 position);
    void setPosition(Vector2 position) { setPosition(Vector3(position.x, position.y, 0.0f)); }
    /// Product of the scales from the root down to this object.
    Vector3 lossyScale() const;

    /// Components in the order they were added.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    /// Pre-order, depth first: this object, then its children in sibling order; active objects only unless asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;

    /// Adds a component now; its awake runs inside the call when the object is active in the scene.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component));
        return ref;
    }
    Component& attach(std::unique_ptr<Component> component);

    template <class Visit>
    void forEachInHierarchy(Visit&& visit, bool includeInactive = true);

private:
    friend class World;

    void refreshActiveInHierarchy();
    void markTransformChanged();
    void forgetWorldTransforms();
    void notifyPlacementChanged();
    void notifyPlacementChangedInSubtree();
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // becomes true once the world places the object in the scene
    bool destroyRequested_ = false;
    bool inScene_ = false;
    bool survivesSceneLoad_ = false;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;  // owned by the world
    Vector3 localPosition_;
    Vector3 localScale_ = Vector3::one();
    /// The world position and scale as last worked out from the parents down; every change of a local position,
    /// a scale or a parent marks the subtree's transforms changed, which forgets them.
    mutable Vector3 worldPosition_;
    mutable Vector3 worldScale_;
    mutable bool worldPositionKnown_ = false;
    mutable bool worldScaleKnown_ = false;
    std::vector<std::unique_ptr<Component>> components_;
};

namespace detail {

/// Whether a component is a T, as dynamic_cast says, remembered by the component's class: a cast that misses
/// walks the class's bases comparing their names, and finds by type miss far more often than they hit.
template <class T, class C>
bool mayBeA(const C* component) {
    static std::vector<std::pair<const std::type_info*, bool>> known;
    const std::type_info* type = &typeid(*component);
    for (const auto& [seen, is] : known) {
        if (seen == type) return is;
    }
    const bool is = dynamic_cast<const T*>(component) != nullptr;
    known.emplace_back(type, is);
    return is;
}

/// The component (or other object) as a T, or nullptr. Once its class is known to be a T, a T that has the
/// component's class as a plain base is reached by a static_cast (the cast dynamic_cast would find: the object
/// holds one base of that class); other Ts by dynamic_cast.
template <class T, class C>
T* asA(C* component) {
    if (!component) return nullptr;
    if constexpr (std::is_base_of_v<T, C>) {
        return component;
    } else {
        if (!mayBeA<T>(component)) return nullptr;
        if constexpr (requires { static_cast<T*>(component); }) {
            return static_cast<T*>(component);
        } else {
            return dynamic_cast<T*>(component);
        }
    }
}

}  // namespace detail

template <class T>
T* GameObject::getComponent() const {
    for (const auto& c : components_) {
        if (auto* typed = detail::asA<T>(c.get()); typed && !typed->destroyRequested_) return typed;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (auto* typed = detail::asA<T>(c.get()); typed && !typed->destroyRequested_) out.push_back(typed);
    }
    return out;
}

template <class T>
void GameObject::collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : components_) {
        if (auto* typed = detail::asA<T>(c.get()); typed && !typed->destroyRequested_) {
            out.push_back(typed);
            if (firstOnly) return;
        }
    }
    for (const GameObject* child : children_) {
        child->collectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, false);
    return out;
}

template <class Visit>
void GameObject::forEachInHierarchy(Visit&& visit, bool includeInactive) {
    if (!includeInactive && !activeInHierarchy()) return;
    visit(*this);
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->forEachInHierarchy(visit, includeInactive);
}

}  // namespace engine

#include "engine/scene/Component.hpp"
