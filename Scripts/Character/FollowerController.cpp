// FollowerController.cpp: the follower's death-touch check and its turn rule at walls.
#include "Scripts/Character/FollowerController.hpp"

#include "Scripts/Extensions/Probes.hpp"
#include "Scripts/Scenes/MovementManager.hpp"

namespace sixrealms {

void FollowerController::start() { InitialParent = gameObject().parent(); }

void FollowerController::CheckDeathtouch() {
    const MovementManager* manager = MovementManager::Instance.get();
    if (!manager) return;
    const engine::Vector2 centre = Probes::tileCentre(gameObject().position());
    if (!Probes::deathtouch(world(), centre, manager->Deathtouch)) return;
    if (State == FollowerControllerState::Dead) return;
    // Taking the hero down with it and reloading the level come with the full follower.
    State = FollowerControllerState::Dead;
}

void FollowerController::UpdateDirection() {
    if (CurrentDirection.x != 0.0f) {
        CurrentDirection = turnAcross(engine::Vector2::up(), engine::Vector2::down());
    } else if (CurrentDirection.y != 0.0f) {
        CurrentDirection = turnAcross(engine::Vector2::right(), engine::Vector2::left());
    }
}

engine::Vector2 FollowerController::turnAcross(engine::Vector2 first, engine::Vector2 second) const {
    const bool firstOpen = sideOpen(first);
    const bool secondOpen = sideOpen(second);
    // Both open is a junction: only a direction sign can choose, and without one the follower stops.
    if (firstOpen == secondOpen) return engine::Vector2::zero();
    return firstOpen ? first : second;
}

bool FollowerController::sideOpen(engine::Vector2 direction) const {
    const SideProbeResult probe =
        Probes::side(world(), Probes::tileCentre(gameObject().position()), direction,
                     MovementManager::movementColliderMask());
    // A ray that meets nothing counts as closed for the follower: it never walks off into an unwalled void.
    return probe.hit() && probe.clear(openSideDistance);
}

void FollowerController::triggerEnter(engine::BoxCollider& /*other*/) {}

void FollowerController::triggerExit(engine::BoxCollider& /*other*/) {}

}  // namespace sixrealms
