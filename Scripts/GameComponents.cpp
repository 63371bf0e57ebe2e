// GameComponents.cpp: the game's components by the names scene files use.
#include "Scripts/GameComponents.hpp"

namespace sixrealms {

void registerGameComponents() {
    // The layer names first: scene files name layers as soon as they are read.
    registerExtensionsComponents();
    registerPlayerComponents();
    registerCharacterComponents();
    registerEnemiesComponents();
    registerItemsComponents();
    registerScenesComponents();
    registerTestsComponents();
}

}  // namespace sixrealms
