// EnemyRunningController.cpp: the runner's decision each physics step, its turns and its timed tile move.
#include "Scripts/Enemies/EnemyRunningController.hpp"

#include "Scripts/Scenes/MovementManager.hpp"
#include "engine/core/Log.hpp"

namespace sixrealms {

void EnemyRunningController::awake() {
    switch (RunningType) {
        case EnemyRunningType::Boar: moveTime_ = boarMoveTime; break;
        case EnemyRunningType::Centaur: moveTime_ = centaurMoveTime; break;
    }
}

void EnemyRunningController::start() {
    RefreshSprite();
    recordInitialParent();
    startRoutine(Wait(holdSeconds));
}

void EnemyRunningController::RefreshSprite() {
    applyLook(EnemyKinds::lookOf(RunningType), CurrentDirection);
    enableAnimation();
}

void EnemyRunningController::fixedUpdate() {
    if (isMovingAnimationStarted_ || isCarried()) return;
    if (overMovementCollider_) {
        engine::Log::info(overlapMessage);
        correctOverlap(CurrentDirection, [this](engine::Vector2 p) { UpdateDirection(p); });
    }
    if (freeTilesAhead(CurrentDirection, forwardProbeLength) >= 1) {
        startRoutine(MoveToDirection(CurrentDirection));
    } else {
        // The turn takes this step; the next one looks along the new heading.
        UpdateDirection(position());
    }
}

void EnemyRunningController::UpdateDirection(engine::Vector2 from) {
    if (CurrentDirection.x != 0.0f) {
        const bool up = sideFreeFrom(from, engine::Vector2::up());
        const bool down = sideFreeFrom(from, engine::Vector2::down());
        if (up != down) {
            CurrentDirection = up ? engine::Vector2::up() : engine::Vector2::down();
        } else {
            CurrentDirection.x = -CurrentDirection.x;
            TurnHorizontaly();
        }
    } else if (CurrentDirection.y != 0.0f) {
        const bool right = sideFreeFrom(from, engine::Vector2::right());
        const bool left = sideFreeFrom(from, engine::Vector2::left());
        if (right != left) {
            CurrentDirection = right ? engine::Vector2::right() : engine::Vector2::left();
            TurnHorizontaly();
        } else {
            CurrentDirection.y = -CurrentDirection.y;
        }
    }
}

engine::Routine EnemyRunningController::MoveToDirection(engine::Vector2 direction) {
    if (isCarried()) co_return;
    isMovingAnimationStarted_ = true;
    step_ = startStep(direction);
    beginStage(movingStage);
    // A platform that starts under the runner cuts the step to 0.15 s, but the way still divides by the
    // runner's own tile time: a boar lands from halfway, a centaur waits on its end tile.
    co_await glide(step_, GlideTiming::of(moveTime_)
                              .dividingBy(moveTime_)
                              .carriedWhen(MovementManager::carriedPlatformRule(gameObject())));
    beginStage(0);
    isMovingAnimationStarted_ = false;
}

void EnemyRunningController::addBoardState(engine::BoardHash& hash) const {
    EnemyController::addBoardState(hash);
    hash.add(CurrentDirection);
    hash.add(moveTime_);
    if (stage() == movingStage) {
        hash.add(step_.start);
        hash.add(step_.end);
    }
}

void EnemyRunningController::TurnHorizontaly() { turnTowards(CurrentDirection, SpriteTurn::AfterWaitWithTrigger); }

void EnemyRunningController::onTriggerEnter(engine::BoxCollider& other) { noteOverlap(other); }

}  // namespace sixrealms
