// InterfaceRegistration.cpp: the in-level interface and the level-selection buttons.
#include "Scripts/GameComponents.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

void registerInterfaceComponents() {
    [[maybe_unused]] engine::Registry& registry = engine::Registry::global();
}

}  // namespace sixrealms
