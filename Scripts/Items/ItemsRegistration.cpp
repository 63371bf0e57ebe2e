// ItemsRegistration.cpp: the board items: walls, railways, press buttons, toggle switches, blocks and bridges.
#include "Scripts/GameComponents.hpp"
#include "Scripts/Items/DirectionSignController.hpp"
#include "Scripts/Items/DogTunnelController.hpp"
#include "Scripts/Items/DogTunnelDirectionController.hpp"
#include "Scripts/Items/EnemyWallController.hpp"
#include "Scripts/Items/PlayerWallController.hpp"
#include "Scripts/Items/PressButtonController.hpp"
#include "Scripts/Items/RailwayController.hpp"
#include "Scripts/Items/ToggleBlockController.hpp"
#include "Scripts/Items/ToggleButtonController.hpp"
#include "Scripts/Items/ToggleCrystalController.hpp"
#include "Scripts/Items/TogglePlatformController.hpp"
#include "Scripts/Items/BlockController.hpp"
#include "Scripts/Items/SwordController.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

// Enters the board item components in the global registry, pairing each C++ type with a text name
// that equals its class name. Nothing here runs by itself: the types are registered when this
// function is called.
void registerItemsComponents() {
    engine::Registry& registry = engine::Registry::global();
    // The type and its name are given separately, so renaming a class leaves the registered string
    // as it was, and the two must be kept in step by hand.
    registry.add<PlayerWallController>("PlayerWallController");
    // The two wall markers have no fields or behaviour of their own, yet they are registered like
    // the others.
    registry.add<EnemyWallController>("EnemyWallController");
    registry.add<RailwayController>("RailwayController");
    registry.add<PressButtonController>("PressButtonController");
    registry.add<DirectionSignController>("DirectionSignController");
    registry.add<DogTunnelController>("DogTunnelController");
    // This lever holds a reference to a DogTunnelController, which is registered just above as a
    // component of its own.
    registry.add<DogTunnelDirectionController>("DogTunnelDirectionController");
    registry.add<ToggleButtonController>("ToggleButtonController");
    registry.add<ToggleCrystalController>("ToggleCrystalController");
    registry.add<ToggleBlockController>("ToggleBlockController");
    registry.add<TogglePlatformController>("TogglePlatformController");
    registry.add<SwordController>("SwordController");
    registry.add<BlockController>("BlockController");
}

}  // namespace sixrealms
