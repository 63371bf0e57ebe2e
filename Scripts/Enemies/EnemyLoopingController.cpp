// EnemyLoopingController.cpp: the spike's pulse loop.
#include "Scripts/Enemies/EnemyLoopingController.hpp"

namespace sixrealms {

// Runs a trap that pulses for as long as its routine lives. The start switches the death-touch
// collider off before the routine begins, so the first quiet wait is harmless. Each pass then
// marks its stage before waiting, which is what ties the board's phase to the pulse.
void EnemyLoopingController::start() {
    RefreshSprite();
    recordInitialParent();
    deathTouchBoxCollider_ = secondBoxCollider();
    if (engine::BoxCollider* touch = deathTouchBoxCollider_.get()) {
        touch->setEnabled(false);
    } else {
        report("no second box collider among the trap and its children; the spike never kills");
    }
    startRoutine(RunEnnemy());
}

void EnemyLoopingController::RefreshSprite() { applyLook(EnemyKinds::lookOf(EnemyLoopType), std::nullopt); }

engine::Routine EnemyLoopingController::RunEnnemy() {
    for (;;) {
        beginStage(quietStage);
        // With WaitSecond 3 and DecalSecond 2 the first wait is 5 s and later ones 3 s, as the
        // offset is zeroed next; a full later pulse lasts 3 + 0.6 + 0.2 = 3.8 s.
        co_await engine::waitSeconds(static_cast<float>(WaitSecond + DecalSecond));
        DecalSecond = 0;
        setTrigger(isRunningTrigger);
        if (engine::BoxCollider* touch = deathTouchBoxCollider_.get()) touch->setEnabled(true);
        beginStage(deadlyStage);
        co_await engine::waitSeconds(deadlySeconds);
        if (engine::BoxCollider* touch = deathTouchBoxCollider_.get()) touch->setEnabled(false);
        beginStage(afterStage);
        co_await engine::waitSeconds(afterSeconds);
    }
}

void EnemyLoopingController::addBoardState(engine::BoardHash& hash) const {
    EnemyController::addBoardState(hash);
    hash.add(static_cast<int>(WaitSecond));
    hash.add(static_cast<int>(DecalSecond));
}

}  // namespace sixrealms
