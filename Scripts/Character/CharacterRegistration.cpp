// CharacterRegistration.cpp: the talking characters.
#include "Scripts/GameComponents.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

void registerCharacterComponents() {
    [[maybe_unused]] engine::Registry& registry = engine::Registry::global();
}

}  // namespace sixrealms
