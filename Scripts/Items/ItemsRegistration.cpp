// ItemsRegistration.cpp: the board items: walls, railways and press buttons.
#include "Scripts/GameComponents.hpp"
#include "Scripts/Items/EnemyWallController.hpp"
#include "Scripts/Items/PlayerWallController.hpp"
#include "Scripts/Items/PressButtonController.hpp"
#include "Scripts/Items/RailwayController.hpp"
#include "Scripts/Items/BlockController.hpp"
#include "Scripts/Items/SwordController.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

void registerItemsComponents() {
    engine::Registry& registry = engine::Registry::global();
    registry.add<PlayerWallController>("PlayerWallController");
    registry.add<EnemyWallController>("EnemyWallController");
    registry.add<RailwayController>("RailwayController");
    registry.add<PressButtonController>("PressButtonController");
    registry.add<SwordController>("SwordController");
    registry.add<BlockController>("BlockController");
}

}  // namespace sixrealms
