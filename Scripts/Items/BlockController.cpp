// BlockController.cpp: the block watches the sword and breaks once it comes within reach.
#include "Scripts/Items/BlockController.hpp"

#include <cmath>

#include "Scripts/Items/SwordController.hpp"
#include "engine/scene/World.hpp"

namespace sixrealms {

namespace {

// Looks up the sword, the animator and the collider once at start, then measures the distance to
// the sword on each update until it is within reach. That first hit latches isPressed_ and starts
// two routines, the sword's OpenDor and the block's own breakOpen.
constexpr std::string_view dieTrigger = "Die";

}  // namespace

void BlockController::start() {
    animator_ = gameObject().getComponentInChildren<engine::Animator>();
    boxCollider_ = gameObject().getComponentInChildren<engine::BoxCollider>();
    if (const engine::GameObject* sword = world().findWithTag(SwordController::swordTag)) {
        swordController_ = sword->getComponentInChildren<SwordController>();
    }
    if (!swordController_) {
        reported_("BlockController on \"" + gameObject().path() + "\" finds no sword tagged \"Sword\"; it never breaks");
    }
}

void BlockController::update() {
    if (isPressed_) return;
    SwordController* sword = swordController_.get();
    if (!sword) return;
    const engine::Vector2 offset = sword->gameObject().position().xy() - gameObject().position().xy();
    // The axes are tested apart, so the reach is a square: an offset of (1.8, 1.8) breaks the
    // block, (2, 0) does not.
    if (std::abs(offset.x) > reach || std::abs(offset.y) > reach) return;
    isPressed_ = true;
    startRoutine(sword->OpenDor());
    startRoutine(breakOpen());
}

engine::Routine BlockController::breakOpen() {
    if (engine::Animator* animator = animator_.get()) {
        animator->setTrigger(dieTrigger);
    } else {
        reported_("BlockController on \"" + gameObject().path() + "\" has no Animator; it breaks without showing it");
    }
    // Done before the wait, so the way opens as the break begins, not breakSeconds later.
    if (engine::BoxCollider* collider = boxCollider_.get()) collider->setEnabled(false);
    co_await engine::waitSeconds(breakSeconds);
}

}  // namespace sixrealms
