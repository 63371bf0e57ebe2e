// EnemyFollowingController.hpp: the demons, devils, golems and ogres that take one move each time the hero steps.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "Scripts/Enemies/EnemyController.hpp"
#include "Scripts/Enemies/EnemyKinds.hpp"
#include "Scripts/Enemies/EnemyState.hpp"
#include "Scripts/Extensions/ITogglePlatform.hpp"
#include "Scripts/Extensions/MoveEventArgs.hpp"
#include "Scripts/Extensions/TileMove.hpp"
#include "engine/core/Math.hpp"
#include "engine/scene/InterfaceRef.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/scene/Routine.hpp"

namespace sixrealms {

class DirectionSignController;
class EnemyMagnetController;
class PlayerController;
class RailwayController;

/// Moves only when the hero does: at the start of each of the hero's tile steps (on foot, in a car, a turn
/// wasted against a wall, or a step that leads the follower) it takes one move of one or two tiles along its
/// heading, turning by a fixed rule first when the way is shut. Movement colliders, enemy walls, railways that run
/// against it, magnets within three tiles, toggle platforms and direction signs steer it. A `Demon` touched by a
/// skeleton's death touch dies; nothing else kills it. On the level tools' board it is not timed (it moves on
/// the hero's steps) and busy while it holds or moves: its heading and state tell its boards apart.
class EnemyFollowingController : public EnemyController {
public:
    static void describe(engine::Fields<EnemyFollowingController>& f) {
        f("FollowingType", &EnemyFollowingController::FollowingType)("CurrentDirection",
                                                                     &EnemyFollowingController::CurrentDirection);
    }

    static constexpr float speed = 0.15f;
    static constexpr float hitSeconds = 1.0f;

    EnemyFollowingType FollowingType = EnemyFollowingType::Demon;
    engine::Vector2 CurrentDirection{1.0f, 0.0f};

    void awake() override;
    void start() override;
    void onTriggerEnter(engine::BoxCollider& other) override;

    /// The kind's sprite and animation from the catalogue; the sprite faces left when the heading does.
    void RefreshSprite();

    void addBoardState(engine::BoardHash& hash) const override;
    bool boardBusy() const override { return isMovingAnimationStarted_ && state_ == EnemyState::Idle; }

    /// Tiles per move: 2 for `Devil`, `Golem` and `Ogre`, 1 for the others.
    int followingTypeStep() const { return followingTypeStep_; }
    bool isRunning() const { return isRunning_; }
    EnemyState state() const { return state_; }

private:
    // The hero's events. StartFollow is the hero's step while it leads the follower: the enemy answers it as it
    // answers StartMove, so it keeps pace in follower levels too.
    void onHeroStep(engine::Object* sender, const MoveEventArgs& e);
    void onHeroStop(engine::Object* sender);

    /// Free tiles ahead, after the railway and enemy-wall tests; empty when a railway ahead was authored without
    /// directions (the enemy then stays put this step).
    std::optional<int> openTilesAhead();
    bool magnetAhead() const;
    engine::Routine MoveEnnemy(engine::Vector2 direction);
    void UpdateDirection(engine::Vector2 position);
    void TurnHorizontaly();
    engine::Routine Hit();

    bool platformOnRow(float y) const;
    bool platformOnColumn(float x) const;
    /// A magnet makes the tile two away along `direction` count as closed when it stands within [-1, +2) of it.
    bool magnetNear(engine::Vector2 position, engine::Vector2 direction) const;
    /// The sign on the tile below the enemy, else the one above, else none.
    const DirectionSignController* signBelowOrAbove(engine::Vector2 position) const;

    int followingTypeStep_ = 1;
    bool isRunning_ = false;
    EnemyState state_ = EnemyState::Idle;
    TileStep step_;
    engine::Ref<PlayerController> playerController_;
    std::vector<engine::Ref<RailwayController>> railways_;
    std::vector<engine::Ref<EnemyMagnetController>> enemyMagnets_;
    std::vector<engine::InterfaceRef<ITogglePlatform>> togglePlatformControllers_;
    std::vector<engine::Ref<DirectionSignController>> directionSigns_;
};

}  // namespace sixrealms
