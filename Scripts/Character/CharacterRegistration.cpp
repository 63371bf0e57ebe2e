// CharacterRegistration.cpp: the talking characters, and the press button a character may wait for.
#include "Scripts/Character/CharacterController.hpp"
#include "Scripts/GameComponents.hpp"
#include "Scripts/Items/PressButtonController.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

void registerCharacterComponents() {
    engine::Registry& registry = engine::Registry::global();
    registry.add<CharacterController>("CharacterController");
    registry.add<PressButtonController>("PressButtonController");
}

}  // namespace sixrealms
