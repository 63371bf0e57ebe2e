// CharacterRegistration.cpp: the talking characters, the follower and the dogs.
#include "Scripts/Character/CharacterController.hpp"
#include "Scripts/Character/DogController.hpp"
#include "Scripts/Character/FollowerController.hpp"
#include "Scripts/GameComponents.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

// Adds the three component classes to the one global registry, each under a string equal to its
// class name, and keeps no state of its own between calls.
void registerCharacterComponents() {
    engine::Registry& registry = engine::Registry::global();
    registry.add<CharacterController>("CharacterController");
    registry.add<FollowerController>("FollowerController");
    registry.add<DogController>("DogController");
}

}  // namespace sixrealms
