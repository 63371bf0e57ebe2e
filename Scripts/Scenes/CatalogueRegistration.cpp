// CatalogueRegistration.cpp: the sprite and animation catalogue and the tile-map camera.
#include "Scripts/GameComponents.hpp"

namespace sixrealms {

void registerCatalogueComponents() {}

}  // namespace sixrealms
