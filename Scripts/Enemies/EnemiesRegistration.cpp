// EnemiesRegistration.cpp: the enemies, the kings and the queen.
#include "Scripts/Enemies/EnemyFollowingController.hpp"
#include "Scripts/Enemies/EnemyLoopingController.hpp"
#include "Scripts/Enemies/EnemyMagnetController.hpp"
#include "Scripts/Enemies/EnemyPairingController.hpp"
#include "Scripts/Enemies/EnemyRunningController.hpp"
#include "Scripts/Enemies/EnemyWaitingController.hpp"
#include "Scripts/Enemies/KingController.hpp"
#include "Scripts/Enemies/QueenController.hpp"
#include "Scripts/GameComponents.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

// Enters the two royals and the six enemy behaviours in the global component registry, each under
// a text name equal to its class name. EnemyController gets no entry here, because it serves as
// their shared base and is not a behaviour of its own.
void registerEnemiesComponents() {
    engine::Registry& registry = engine::Registry::global();
    // The name is a separate string, so renaming a class does not change it; both have to be
    // edited together.
    registry.add<KingController>("KingController");
    registry.add<QueenController>("QueenController");
    registry.add<EnemyRunningController>("EnemyRunningController");
    registry.add<EnemyWaitingController>("EnemyWaitingController");
    registry.add<EnemyLoopingController>("EnemyLoopingController");
    registry.add<EnemyFollowingController>("EnemyFollowingController");
    registry.add<EnemyMagnetController>("EnemyMagnetController");
    registry.add<EnemyPairingController>("EnemyPairingController");
}

}  // namespace sixrealms
