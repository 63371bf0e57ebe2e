// CatalogueRegistration.cpp: the sprite and animation catalogue and the tile-map camera.
#include "Scripts/GameComponents.hpp"
#include "Scripts/Scenes/ResourcesManager.hpp"
#include "Scripts/Scenes/TilemapCamera.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

void registerCatalogueComponents() {
    engine::Registry& registry = engine::Registry::global();
    registry.add<ResourcesManager>("ResourcesManager");
    registry.add<TilemapCamera>("TilemapCamera");
}

}  // namespace sixrealms
