// InterfaceRegistration.cpp: the in-level interface and the level-selection buttons.
#include "Scripts/GameComponents.hpp"
#include "Scripts/Scenes/InterfaceManager.hpp"
#include "Scripts/Scenes/LevelButtonController.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

void registerInterfaceComponents() {
    engine::Registry& registry = engine::Registry::global();
    registry.add<InterfaceManager>("InterfaceManager");
    registry.add<LevelButtonController>("LevelButtonController");
}

}  // namespace sixrealms
