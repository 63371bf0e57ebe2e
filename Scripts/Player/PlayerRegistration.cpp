// PlayerRegistration.cpp: the hero.
#include "Scripts/GameComponents.hpp"
#include "Scripts/Player/PlayerController.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

// Adds PlayerController to the registry shared by the whole program, under a text name matching
// its class.
void registerPlayerComponents() {
    engine::Registry& registry = engine::Registry::global();
    registry.add<PlayerController>("PlayerController");
}

}  // namespace sixrealms
