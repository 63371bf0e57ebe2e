// GameComponents.cpp: the game's components by the names scene files use.
#include "Scripts/GameComponents.hpp"

namespace sixrealms {

void registerGameComponents() {
    registerMovementComponents();
    registerPlayerComponents();
    registerCatalogueComponents();
    registerAdvertisingComponents();
    registerCharacterComponents();
    registerInterfaceComponents();
    registerSettingsComponents();
}

}  // namespace sixrealms
