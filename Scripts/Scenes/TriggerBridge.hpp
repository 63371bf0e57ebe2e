// TriggerBridge.hpp: passes the trigger contacts of its object on to a listener that lives elsewhere.
#pragma once

#include "Scripts/Extensions/TriggerListener.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"

namespace sixrealms {

/// The owner adds a bridge to the object that carries its child collider and makes itself the listener. The
/// listener must be a component (so the bridge notices when it is gone); contacts then go nowhere.
class TriggerBridge : public engine::Component {
public:
    /// The component that implements TriggerListener; empty reference: contacts are dropped.
    engine::Ref<engine::Component> listener;

    /// Only stores the listener. A listener that is not a component is refused (listener stays empty).
    void Initialize(TriggerListener& newListener);

    void onTriggerEnter(engine::BoxCollider& other) override;
    void onTriggerExit(engine::BoxCollider& other) override;

private:
    TriggerListener* liveListener() const;
};

}  // namespace sixrealms
