// IChildren.cpp: the platform hand-over: riding on, passing between platforms, stepping back onto ground.
#include "Scripts/Extensions/IChildren.hpp"

#include "engine/scene/InterfaceRef.hpp"

namespace sixrealms {

namespace {

// Hands a rider from platform to platform by changing its parent, with IgnoreNextExit carrying
// word from an enter to the exit after it. Going from platform A to B, the enter on B sets the
// flag, the exit from A only clears it, and a later exit from B restores InitialParent.
bool ridesAPlatform(const engine::GameObject& riderObject) {
    const engine::GameObject* parent = riderObject.parent();
    return parent != nullptr && parent->name() == IChildren::platformObjectName;
}

}  // namespace

void IChildren::enterPlatform(IChildren& rider, engine::GameObject& riderObject, engine::GameObject& platform) {
    // Must run before setParent, which replaces the parent tested here.
    if (ridesAPlatform(riderObject)) rider.IgnoreNextExit = true;
    riderObject.setParent(&platform);
}

void IChildren::exitPlatform(IChildren& rider, engine::GameObject& riderObject) {
    if (!rider.IgnoreNextExit && riderObject.activeInHierarchy()) {
        riderObject.setParent(rider.InitialParent.get());
    }
    rider.IgnoreNextExit = false;
}

IChildren::Rider IChildren::riderOf(engine::GameObject& touched) {
    for (engine::GameObject* object = &touched; object != nullptr; object = object->parent()) {
        if (IChildren* children = engine::InterfaceRef<IChildren>::on(*object).get()) return {children, object};
    }
    return {};
}

}  // namespace sixrealms
