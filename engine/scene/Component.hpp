// Component.hpp: the base of every piece of behaviour attached to a scene object.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Handle.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Routine.hpp"

namespace engine {

class AssetFiles;
class BoxCollider;
class GameObject;
class World;
struct PointerEventData;

/// An asset file a component names in one of its fields that cannot serve it.
struct NamedAssetProblem {
    std::string field;
    /// What is wrong, starting with the file's asset path.
    std::string what;
};

/// Handlers the world calls. What each may assume:
/// - awake(): the object is active in the scene; every object of the scene being loaded exists and is findable,
///   but other components may not have run their own awake yet. Runs once, even for a disabled component.
/// - start(): every awake of the scene has run; called once, before the component's first physics step or frame,
///   and only while it is enabled and its object active.
/// - fixedUpdate(): once per 0.02 s physics step, in object order; deltaTime() is the fixed step.
/// - update(): once per drawn frame, after the pointer events.
/// - onTriggerEnter/Exit(): after the physics update of a step, given the other side's collider.
/// - pointer handlers: from the interface or through a collider under the pointer.
/// - onDestroy(): just before the component goes; its references read as empty afterwards.
/// Inactive objects and disabled components get no handlers. An override never calls the base fixedUpdate() or
/// update(): the base versions tell the world that the class has no such handler, and it stops calling them.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    World& world() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    /// Enabled, on an object that is active in the scene, and not being destroyed.
    bool isActiveAndEnabled() const;

    template <class T>
    T* getComponent() const;

    /// Starts a routine owned by this component: its first stage runs before this call returns.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

    virtual void awake() {}
    virtual void start() {}
    virtual void fixedUpdate() { wantsFixedUpdate_ = false; }
    virtual void update() { wantsUpdate_ = false; }
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(BoxCollider& /*other*/) {}
    virtual void onTriggerExit(BoxCollider& /*other*/) {}
    virtual void onPointerDown(const PointerEventData& /*event*/) {}
    virtual void onPointerUp(const PointerEventData& /*event*/) {}
    virtual void onPointerMove(const PointerEventData& /*event*/) {}
    virtual void onPointerExit(const PointerEventData& /*event*/) {}

    /// The registered class name (empty for an unregistered class).
    std::string_view typeName() const;

    /// Checked when a scene file is loaded, before any handler runs: the first asset file the component's fields
    /// name that it could not use (a clip that is no regular file, a controller with a mistake). A loader that
    /// checks named assets refuses the scene over it, as over any other mistake of the scene's files.
    virtual std::optional<NamedAssetProblem> namedAssetProblem(const AssetFiles& /*files*/) const {
        return std::nullopt;
    }

protected:
    /// Engine services (colliders, pointer areas) hook in here; game components leave these alone.
    virtual void attachedToObject() {}
    virtual void detachingFromObject() {}
    /// The object moved, rescaled, changed layer, parent or activity, or this component was enabled or disabled.
    virtual void placementChanged() {}

private:
    friend class GameObject;
    friend class World;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyRequested_ = false;
    bool enableNotified_ = false;  // onEnable has run and onDisable has not
    // Cleared the first time the base handler runs: the world then stops calling a handler nobody wrote.
    bool wantsFixedUpdate_ = true;
    bool wantsUpdate_ = true;
};

}  // namespace engine

#include "engine/scene/GameObject.hpp"

namespace engine {
template <class T>
T* Component::getComponent() const {
    return gameObject_->getComponent<T>();
}
}  // namespace engine
