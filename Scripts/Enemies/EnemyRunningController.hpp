// EnemyRunningController.hpp: boars and centaurs, which patrol corridors on their own, tile by tile.
#pragma once

#include "Scripts/Enemies/EnemyController.hpp"
#include "Scripts/Enemies/EnemyKinds.hpp"
#include "engine/core/Math.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/scene/Routine.hpp"

namespace sixrealms {

/// Whenever it stands still, on a physics step, the runner looks one tile ahead: it steps there, or it turns
/// (into the one open side, else back) and looks again on the next step. Nothing stops it but a moving platform
/// that carries it. On the level tools' board it is timed: its heading and the step it is gliding, with the
/// phase, tell its boards apart.
class EnemyRunningController : public EnemyController {
public:
    static void describe(engine::Fields<EnemyRunningController>& f) {
        f("RunningType", &EnemyRunningController::RunningType)("CurrentDirection",
                                                               &EnemyRunningController::CurrentDirection);
    }

    static constexpr float boarMoveTime = 0.3f;
    static constexpr float centaurMoveTime = 0.075f;
    static constexpr const char* overlapMessage =
        "overMovementCollideroverMovementCollideroverMovementCollideroverMovementCollideroverMovementCollider";

    EnemyRunningType RunningType = EnemyRunningType::Boar;
    engine::Vector2 CurrentDirection{1.0f, 0.0f};

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(engine::BoxCollider& other) override;

    void RefreshSprite();

    void addBoardState(engine::BoardHash& hash) const override;
    bool boardTimed() const override { return true; }

    float moveTime() const { return moveTime_; }
    TileStep currentStep() const { return step_; }

private:
    void UpdateDirection(engine::Vector2 position);
    engine::Routine MoveToDirection(engine::Vector2 direction);
    void TurnHorizontaly();

    static constexpr int movingStage = 2;

    float moveTime_ = boarMoveTime;
    TileStep step_;
};

}  // namespace sixrealms
