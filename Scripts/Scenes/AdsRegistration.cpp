// AdsRegistration.cpp: the advertising manager.
#include "Scripts/GameComponents.hpp"
#include "Scripts/Scenes/AdsManager.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

// Enters AdsManager in the same global registry, so the text "AdsManager" is tied to that
// component type.
void registerAdvertisingComponents() {
    engine::Registry& registry = engine::Registry::global();
    registry.add<AdsManager>("AdsManager");
}

}  // namespace sixrealms
