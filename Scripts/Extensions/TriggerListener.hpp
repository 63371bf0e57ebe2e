// TriggerListener.hpp: for components that want the trigger contacts of a collider on another object.
#pragma once

namespace engine {
class BoxCollider;
}

namespace sixrealms {

/// Fed by a TriggerBridge on the collider's object. Named apart from Component::onTriggerEnter so a component's
/// own contacts and its bridged ones never mix.
class TriggerListener {
public:
    virtual ~TriggerListener() = default;
    virtual void triggerEnter(engine::BoxCollider& other) = 0;
    virtual void triggerExit(engine::BoxCollider& other) = 0;
};

}  // namespace sixrealms
