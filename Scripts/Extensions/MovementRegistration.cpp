// MovementRegistration.cpp: the movement frame's components and the game's layer names.
#include "Scripts/Character/DogController.hpp"
#include "Scripts/Character/FollowerController.hpp"
#include "Scripts/Enemies/KingController.hpp"
#include "Scripts/Enemies/QueenController.hpp"
#include "Scripts/Extensions/Layers.hpp"
#include "Scripts/GameComponents.hpp"
#include "Scripts/Items/EnemyWallController.hpp"
#include "Scripts/Items/PlayerWallController.hpp"
#include "Scripts/Items/RailwayController.hpp"
#include "Scripts/Scenes/MovementManager.hpp"
#include "Scripts/Scenes/TriggerBridge.hpp"
#include "engine/scene/FieldCodec.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

namespace {

// Names the physics layers from the Layers table, then adds the movement components to the global
// registry. registerExtensionsComponents sets the same layer names from the same table, so for
// layers it does not matter which of the two runs last.
void nameLayers() {
    for (const auto& [name, layer] : engine::EnumNames<Layers>::values) {
        // Goes by the enum's value, not the table position: Water is the fourth entry but names
        // layer 4, and index 3 gets no name here.
        engine::LayerNames::set(layerNumber(layer), std::string(name));
    }
}

}  // namespace

void registerMovementComponents() {
    nameLayers();
    engine::Registry& registry = engine::Registry::global();
    // The string is separate from the class, so renaming a class leaves its registered name as it
    // was.
    registry.add<MovementManager>("MovementManager");
    registry.add<TriggerBridge>("TriggerBridge");
    registry.add<PlayerWallController>("PlayerWallController");
    registry.add<EnemyWallController>("EnemyWallController");
    registry.add<RailwayController>("RailwayController");
    registry.add<DogController>("DogController");
    registry.add<FollowerController>("FollowerController");
    registry.add<KingController>("KingController");
    registry.add<QueenController>("QueenController");
}

}  // namespace sixrealms
