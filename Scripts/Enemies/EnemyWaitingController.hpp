// EnemyWaitingController.hpp: the skeleton on its post, which charges along its row or column at a body there.
#pragma once

#include "Scripts/Enemies/EnemyController.hpp"
#include "Scripts/Enemies/EnemyKinds.hpp"
#include "engine/core/Math.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/scene/Routine.hpp"

namespace sixrealms {

/// The free stretches of its row and column are measured once, when the scene starts. Every 0.2 s of physics
/// time while it stands on its post it scans the row, then the column; a body met there sends it charging to
/// the end of that stretch, on the body's side. At the far end it plays "IsDead", jumps back to its post and
/// plays it again. Following demons die of its death touch; press buttons know it by its name ("EnemyWaiting…").
/// On the level tools' board it is timed: the physics time since its last scan, or the stage of its charge and
/// the time in it, is its phase.
class EnemyWaitingController : public EnemyController {
public:
    static void describe(engine::Fields<EnemyWaitingController>& f) {
        f("WaitingType", &EnemyWaitingController::WaitingType);
    }

    static constexpr float skeletonSpeed = 0.03f;
    static constexpr float scanSeconds = 0.2f;
    static constexpr float farEndSeconds = 0.66f;
    static constexpr float backOnPostSeconds = 0.5f;
    static constexpr const char* objectNamePrefix = "EnemyWaiting";
    static constexpr const char* isRunningTrigger = "IsRunning";
    static constexpr const char* isDeadTrigger = "IsDead";

    EnemyWaitingType WaitingType = EnemyWaitingType::Skeleton;

    void start() override;
    void fixedUpdate() override;

    void RefreshSprite();

    void addBoardState(engine::BoardHash& hash) const override;
    bool boardTimed() const override { return true; }

    float speed() const { return speed_; }
    float distanceUp() const { return distanceUp_; }
    float distanceDown() const { return distanceDown_; }
    float distanceRight() const { return distanceRight_; }
    float distanceLeft() const { return distanceLeft_; }

private:
    void measureDistances();
    float freeStretch(engine::Vector2 direction) const;
    /// Scans one line through the post along `axis` (right or up); `before` and `after` are the free tiles on
    /// either side of the post.
    void scan(engine::Vector2 axis, float before, float after);
    engine::Routine MoveEnnemy(engine::Vector2 direction, float distance);

    float speed_ = 0.0f;
    float distanceUp_ = 0.0f;
    float distanceDown_ = 0.0f;
    float distanceRight_ = 0.0f;
    float distanceLeft_ = 0.0f;
    float elapsed_ = 0.0f;
    /// The charge under way: its way and its length.
    engine::Vector2 chargeDirection_;
    float chargeDistance_ = 0.0f;

    static constexpr int chargeStage = 2;
    static constexpr int farEndStage = 3;
    static constexpr int backOnPostStage = 4;
};

}  // namespace sixrealms
