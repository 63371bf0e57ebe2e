// TriggerBridge.cpp: hands its object's trigger contacts to the listener, and nothing else.
#include "Scripts/Scenes/TriggerBridge.hpp"

namespace sixrealms {

void TriggerBridge::Initialize(TriggerListener& newListener) {
    listener = dynamic_cast<engine::Component*>(&newListener);
}

TriggerListener* TriggerBridge::liveListener() const { return dynamic_cast<TriggerListener*>(listener.get()); }

void TriggerBridge::onTriggerEnter(engine::BoxCollider& other) {
    if (TriggerListener* target = liveListener()) target->triggerEnter(other);
}

void TriggerBridge::onTriggerExit(engine::BoxCollider& other) {
    if (TriggerListener* target = liveListener()) target->triggerExit(other);
}

}  // namespace sixrealms
