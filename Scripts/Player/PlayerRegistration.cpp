// PlayerRegistration.cpp: the hero's components and the swipe pad.
#include "Scripts/GameComponents.hpp"
#include "Scripts/Player/PlayerController.hpp"
#include "Scripts/Scenes/GamepadController.hpp"
#include "Scripts/Scenes/PointerEventRaiser.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

void registerPlayerComponents() {
    engine::Registry& registry = engine::Registry::global();
    registry.add<PlayerController>("PlayerController");
    registry.add<GamepadController>("GamepadController");
    registry.add<PointerEventRaiser>("PointerEventRaiser");
}

}  // namespace sixrealms
