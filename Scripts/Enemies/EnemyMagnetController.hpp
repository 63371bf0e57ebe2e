// EnemyMagnetController.hpp: the mushrooms the magic stick pulls: faster tile by tile, coasting once it is lowered.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "Scripts/Enemies/EnemyController.hpp"
#include "Scripts/Enemies/EnemyKinds.hpp"
#include "Scripts/Extensions/TileMove.hpp"
#include "engine/core/Math.hpp"
#include "engine/scene/EnumNames.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/scene/Routine.hpp"

namespace sixrealms {

class EnemyFollowingController;
class MagicStickButtonScript;
class PlayerController;

enum class EnemyMagnetState : int { Waiting = 0, Magnetic = 1, Slowdown = 2, Locked = 3 };

/// Stands still until the magic stick is held up; then each physics step in `Magnetic` picks one tile toward the
/// hero (a `Fangunt`: away from him), each completed tile faster than the last down to 0.05 s, every tile at that
/// floor stored as momentum. Once the stick is lowered it coasts on along its heading, spending the momentum, then
/// slowing tile by tile and turning at walls, until its tile time is back at 0.5 s and it waits again. Following
/// enemies and enemy walls close a tile to it. A move in progress holds the state `Locked`.
///
/// On the level tools' board, while the stick is up and the enemy acts (it is drawn, or it is activated next), it
/// is timed: the player chooses when to lower the stick. Once the stick is down, an enemy that still acts (a move
/// running, a pull left over, coasting) goes on alone to a stop, as a slide does: the board is busy until then,
/// and the player's next move comes once it waits again. Its state, heading, tile time, momentum and the tile it
/// glides to, with the phase, tell its boards apart; a waiting enemy is its state alone, as activation sets all
/// the rest afresh.
class EnemyMagnetController : public EnemyController {
public:
    static void describe(engine::Fields<EnemyMagnetController>& f) {
        f("MagnetType", &EnemyMagnetController::MagnetType)("State", &EnemyMagnetController::State)(
            "CurrentDirection", &EnemyMagnetController::CurrentDirection);
    }

    /// Tile times in seconds. All the arithmetic is single precision, as the players' devices do it: a
    /// `Fungiant`'s 0.15 − 0.1 comes to 0.0500000045, just above the floor, so that tile stores no momentum.
    static constexpr float startMoveTime = 0.5f;
    static constexpr float floorMoveTime = 0.05f;
    /// A following enemy closes the tile when it stands within this of it on both axes.
    static constexpr float followingReach = 0.5f;

    EnemyMagnetType MagnetType = EnemyMagnetType::Fungant;
    EnemyMagnetState State = EnemyMagnetState::Waiting;
    engine::Vector2 CurrentDirection{1.0f, 0.0f};

    void awake() override;
    void start() override;
    void fixedUpdate() override;

    /// The kind's sprite and animation from the catalogue; the sprite faces left when the heading does.
    void RefreshSprite();

    void addBoardState(engine::BoardHash& hash) const override;
    bool boardTimed() const override { return stickHeld() && actsOnItsOwn(); }
    bool boardBusy() const override { return !stickHeld() && actsOnItsOwn(); }

    // Runtime state, for tests and the dumps.
    float moveTime() const { return moveTime_; }
    float moveStack() const { return moveStack_; }
    bool isFirst() const { return isFirst_; }
    std::optional<bool> afterCanMoveX() const { return afterCanMoveX_; }
    engine::Vector2 startPos() const { return step_.start; }
    engine::Vector2 endPos() const { return step_.end; }

private:
    // The per-step decision, by state.
    void watchTheStick();
    void pull();
    void coast();

    // The pull's stages.
    engine::Vector2 pullSigns() const;
    bool wayOpenAlong(engine::Vector2 direction);
    /// Tries a pull step along `direction`: true when the move started, false when its tile is closed (the enemy
    /// then waits).
    bool tryPullStep(engine::Vector2 direction, bool horizontal);
    bool tileClosed(engine::Vector2 tile) const;
    /// The next physics steps change the enemy without the hero or the stick moving.
    bool actsOnItsOwn() const;

    engine::Routine MoveToDirection(engine::Vector2 direction);
    /// The tile time once a move has ended, by the held or lowered stick.
    void adjustTileTime();
    void speedUp();
    void slowDown();

    void UpdateDirection(engine::Vector2 position);
    void TurnHorizontaly();

    bool stickHeld() const;
    void setActive(bool active);

    static constexpr int movingStage = 2;

    float moveTime_ = startMoveTime;
    float moveStack_ = 0.0f;
    bool isFirst_ = false;
    std::optional<bool> afterCanMoveX_;
    TileStep step_;
    engine::Ref<PlayerController> playerController_;
    engine::Ref<MagicStickButtonScript> magicStickButton_;
    std::vector<engine::Ref<EnemyFollowingController>> enemyFollowings_;
};

}  // namespace sixrealms

template <>
struct engine::EnumNames<sixrealms::EnemyMagnetState> {
    static constexpr std::array<std::pair<std::string_view, sixrealms::EnemyMagnetState>, 4> values{{
        {"Waiting", sixrealms::EnemyMagnetState::Waiting},
        {"Magnetic", sixrealms::EnemyMagnetState::Magnetic},
        {"Slowdown", sixrealms::EnemyMagnetState::Slowdown},
        {"Locked", sixrealms::EnemyMagnetState::Locked},
    }};
};
