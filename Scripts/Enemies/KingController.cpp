// KingController.cpp: the king's partners, his fading, the end of his run and the other kings' turns.
#include "Scripts/Enemies/KingController.hpp"

#include "Scripts/Items/SwordController.hpp"
#include "engine/scene/World.hpp"

namespace sixrealms {

void KingController::awake() {
    Royal::awake();
    if (const engine::GameObject* sword = world().findWithTag(swordTag)) {
        swordController_ = sword->getComponentInChildren<SwordController>();
    }
    for (const engine::GameObject* king : world().findAllWithTag(kingTag)) {
        KingController* other = king->getComponentInChildren<KingController>();
        // The tag search can return this king too; leaving him out keeps setOtherKings from
        // overwriting his own state.
        if (other && other != this) otherKings_.emplace_back(other);
    }
}

void KingController::beforeAction() {
    // The list still holds the action about to play, so from full alpha the sizes 4, 3, 2 and 1
    // leave about 0.8, 0.6, 0.4 and 0.2.
    if (Directions.size() > fadingActions) return;
    if (engine::SpriteRenderer* sprite = Sprite.get()) {
        sprite->color = engine::Vector3(1.0f, 1.0f, 1.0f);
        sprite->alpha -= fadeStep;
    }
}

void KingController::afterAction() {
    if (!Directions.empty()) {
        State = KingState::Move;
        return;
    }
    // State stays Locked here, so update starts no further action until vanishAndReturn sets Wait.
    startRoutine(vanishAndReturn());
}

SwordController* KingController::sword() { return swordController_.get(); }

void KingController::setOtherKings(KingState state) {
    for (const engine::Ref<KingController>& ref : otherKings_) {
        // Replaces whatever state the other king was in; a reference that yields null is skipped.
        if (KingController* king = ref.get()) king->State = state;
    }
}

}  // namespace sixrealms
