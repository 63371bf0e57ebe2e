// DogTunnelDirectionController.cpp: the lever's toggle.
#include "Scripts/Items/DogTunnelDirectionController.hpp"

#include "Scripts/Player/PlayerController.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/view/Animator.hpp"

namespace sixrealms {

// Flips IsRight on each accepted contact with the hero, hands the new value to the tunnel, and
// sets off the lever's animation through the Animator looked up once in awake.
void DogTunnelDirectionController::awake() { animator_ = gameObject().getComponentInChildren<engine::Animator>(true); }

void DogTunnelDirectionController::onTriggerEnter(engine::BoxCollider& other) {
    engine::GameObject& touched = other.gameObject();
    if (touched.name() != DogTunnelController::playerName) return;
    const PlayerController* hero = touched.getComponent<PlayerController>();
    // An object with the hero's name but no PlayerController still toggles the lever; the Waiting
    // state alone turns a hero away.
    if (hero && hero->State == PlayerState::Waiting) return;
    IsRight = !IsRight;
    // The tunnel receives the side itself, not a request to toggle, and IsRight stays flipped even
    // when no tunnel is set.
    if (sixrealms::DogTunnelController* tunnel = DogTunnelController.get()) tunnel->ChangeDirection(IsRight);
    if (engine::Animator* lever = animator_.get()) lever->setTrigger(activeTrigger);
}

}  // namespace sixrealms
