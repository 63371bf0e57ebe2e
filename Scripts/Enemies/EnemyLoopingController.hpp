// EnemyLoopingController.hpp: the spike trap, fixed on its tile, deadly for 0.6 s of every pulse.
#pragma once

#include <cstdint>

#include "Scripts/Enemies/EnemyController.hpp"
#include "Scripts/Enemies/EnemyKinds.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/scene/Routine.hpp"

namespace sixrealms {

/// Quiet for WaitSecond (plus DecalSecond before the first pulse only), then its spike is out and its death-touch
/// collider on for 0.6 s, then 0.2 s more of quiet; again and again until the scene ends. On the level tools'
/// board it is timed: the stage of its pulse and the time in it are its phase.
class EnemyLoopingController : public EnemyController {
public:
    static void describe(engine::Fields<EnemyLoopingController>& f) {
        f("EnemyLoopType", &EnemyLoopingController::EnemyLoopType)("WaitSecond", &EnemyLoopingController::WaitSecond)(
            "DecalSecond", &EnemyLoopingController::DecalSecond);
    }

    static constexpr float deadlySeconds = 0.6f;
    static constexpr float afterSeconds = 0.2f;
    static constexpr const char* isRunningTrigger = "IsRunning";

    sixrealms::EnemyLoopType EnemyLoopType = sixrealms::EnemyLoopType::Peak;
    std::int32_t WaitSecond = 3;
    std::int32_t DecalSecond = 0;

    void start() override;
    void RefreshSprite();

    void addBoardState(engine::BoardHash& hash) const override;
    bool boardTimed() const override { return true; }

    engine::BoxCollider* deathTouchBoxCollider() const { return deathTouchBoxCollider_.get(); }

private:
    engine::Routine RunEnnemy();

    static constexpr int quietStage = 2;
    static constexpr int deadlyStage = 3;
    static constexpr int afterStage = 4;

    engine::Ref<engine::BoxCollider> deathTouchBoxCollider_;
};

}  // namespace sixrealms
