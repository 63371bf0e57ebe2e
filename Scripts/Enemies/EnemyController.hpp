// EnemyController.hpp: what every enemy shares: its looks, its probes of the board, its tile move and turn, the
// start-up hold, the carried-platform rule, the overlap correction and the enemy walls.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/Enemies/EnemyKinds.hpp"
#include "Scripts/Extensions/IChildren.hpp"
#include "Scripts/Extensions/MarkerLookup.hpp"
#include "Scripts/Extensions/TileMove.hpp"
#include "Scripts/Items/EnemyWallController.hpp"
#include "engine/core/ErrorOnce.hpp"
#include "engine/core/Math.hpp"
#include "engine/headless/BoardState.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Routine.hpp"
#include "engine/view/Animator.hpp"
#include "engine/view/SpriteRenderer.hpp"

namespace engine {
class BoxCollider;
}

namespace sixrealms {

class PlayerController;

/// How a sprite turn shows: at once (following enemies), after a 0.25 s wait (magnet and pairing enemies), or
/// after the wait with the "IsTurning" trigger both at the call and at the flip (running enemies).
enum class SpriteTurn { AtOnce, AfterWait, AfterWaitWithTrigger };

/// The base of every enemy behaviour. An enemy is a scene object whose root holds the behaviour and a trigger
/// box collider (never on the hero's movement layer), with a child holding the sprite and animation and a child
/// holding the death-touch collider (layer Deathtouch or DeathtouchEnemy). No enemy ever looks for the hero to
/// kill it: the hero, the follower and the royals feel the death-touch collider themselves.
///
/// On the level tools' board an enemy adds what it shares with every enemy (moving or not, the overlap it noted,
/// the stage of its routine and the game time since that stage began: its phase); each kind adds its own state
/// and says whether it is timed.
class EnemyController : public engine::Component, public IChildren, public engine::BoardStatePart {
public:
    /// Forward probe lengths: running, magnet and pairing enemies look 52 tiles ahead, following ones 42.
    static constexpr float forwardProbeLength = 52.0f;
    static constexpr float followingProbeLength = 42.0f;
    /// For an enemy a side is free when the collider met lies farther than this: the neighbouring tile is empty.
    static constexpr float sideFreeDistance = 1.0f;
    /// The delayed sprite turns wait this long before the flip.
    static constexpr float turnSeconds = 0.25f;
    /// Start-up holds: running and waiting enemies wait 1 s, following ones 1.5 s.
    static constexpr float holdSeconds = 1.0f;
    static constexpr float followingHoldSeconds = 1.5f;
    /// The start-up hold's stage; each kind numbers its own stages from 2.
    static constexpr int holdStage = 1;

    static constexpr std::string_view enemiesTag = "Enemies";
    static constexpr std::string_view playerTag = "Player";
    static constexpr std::string_view isTurningTrigger = "IsTurning";

    /// The enemy's animation and sprite, found at the first refresh among the object and its children.
    engine::Animator* animation() const { return animation_.get(); }
    engine::SpriteRenderer* sprite() const { return sprite_.get(); }
    /// A horizontally flipped sprite means the enemy faces left.
    bool facesLeft() const;
    /// True while a move (or the start-up hold) runs, for the enemies that keep such a flag.
    bool isMovingAnimationStarted() const { return isMovingAnimationStarted_; }
    /// The position of the movement collider met since the last move decision, if any.
    std::optional<engine::Vector2> overMovementCollider() const { return overMovementCollider_; }
    engine::Vector2 position() const;

    // --- the board, for the level tools ------------------------------------------------------------------------
    /// The stage of the routine the enemy is in (0: none) and the game time, in nanoseconds, since it began.
    int stage() const { return stage_; }
    std::int64_t stageElapsed() const;
    /// The shared state and the phase; kinds add theirs after it.
    void addBoardState(engine::BoardHash& hash) const override;
    /// Every timed enemy hashes its phase.
    bool boardPhased() const override { return true; }

    // --- the look ---------------------------------------------------------------------------------------------
    /// Applies a row of the kinds table: the sprite (when the row sets one) and the controller from the
    /// catalogue; with `heading`, the sprite is flipped when heading.x < 0. No row: the scene's look stays.
    void applyLook(const std::optional<EnemyLook>& look, std::optional<engine::Vector2> heading);

    // --- probes of the board ----------------------------------------------------------------------------------
    /// Free tiles ahead of the enemy's tile along `direction` (movement colliders only). A zero direction has no
    /// tile ahead at all: it counts none, rather than the whole probe length.
    int freeTilesAhead(engine::Vector2 direction, float length) const;
    int freeTilesAheadFrom(engine::Vector2 position, engine::Vector2 direction, float length) const;
    /// The neighbouring tile on `side` (a unit vector) holds no movement collider.
    bool sideFree(engine::Vector2 side) const;
    bool sideFreeFrom(engine::Vector2 position, engine::Vector2 side) const;

    // --- board lookups -----------------------------------------------------------------------------------------
    /// The enemy walls collected under "Items"; an enemy wall stands exactly on the tile.
    bool hasEnemyWalls() const { return !enemyWalls_.empty(); }
    bool enemyWallAt(engine::Vector2 tile) const;
    /// The carried-platform rule: the enemy's parent is a platform moving right now (never without a parent).
    bool isCarried() const;

    /// Overlap correction, part 1: a movement collider entered the enemy's trigger; its position is kept unless
    /// one is kept already or a platform carries the enemy.
    void noteOverlap(engine::BoxCollider& other);
    /// Part 2, before a move decision: a collider on the enemy's tile sends it one tile back along `heading`, one
    /// two tiles ahead one tile forward, and `updateDirection` then picks a heading from the new tile. The record
    /// is cleared in every case. True when the enemy was moved.
    bool correctOverlap(engine::Vector2 heading, const std::function<void(engine::Vector2)>& updateDirection);

protected:
    // Set-up stages the behaviours call.
    void collectEnemyWalls();
    void recordInitialParent();
    /// The hero's controller on the object tagged "Player", or nullptr.
    PlayerController* findPlayer() const;
    /// Every T among the children of the object tagged "Enemies" (hierarchy order); empty without one.
    template <class T>
    std::vector<engine::Ref<T>> collectUnderEnemies() const;
    /// The death-touch collider as looping and pairing enemies find it (the second box collider among the object
    /// and its children) and as following enemies do (the box collider of the second child).
    engine::BoxCollider* secondBoxCollider() const;
    engine::BoxCollider* secondChildBoxCollider() const;

    /// The start-up hold: waits, enables the animation and clears the moving flag.
    engine::Routine Wait(float seconds);

    /// The enemy's tile step of `tiles` tiles along `direction` from where it stands, and its glide.
    TileStep startStep(engine::Vector2 direction, float tiles = 1.0f) const;
    engine::Routine glide(TileStep step, GlideTiming timing);

    /// The sprite turn toward a horizontal heading; a vertical one never turns. True when a turn started.
    bool turnTowards(engine::Vector2 heading, SpriteTurn timing);
    /// The delayed half of a turn: waits 0.25 s, fires "IsTurning" again when asked, sets the flip.
    engine::Routine Rotate(bool flipX, bool withTrigger);
    void setFacesLeft(bool left);

    void setTrigger(std::string_view name);
    void setBool(std::string_view name, bool value);
    void enableAnimation();

    /// A case the level leaves open: logged once per enemy.
    void report(std::string_view message);

    /// Enters stage `stage` of a timed routine now (0 when it has none left): from here its phase counts.
    void beginStage(int stage);

    bool isMovingAnimationStarted_ = true;
    std::optional<engine::Vector2> overMovementCollider_;

private:
    void findLooks();

    engine::Ref<engine::Animator> animation_;
    engine::Ref<engine::SpriteRenderer> sprite_;
    std::vector<engine::Ref<EnemyWallController>> enemyWalls_;
    engine::ErrorOnce reported_;
    int stage_ = 0;
    std::int64_t stageStart_ = 0;
};

template <class T>
std::vector<engine::Ref<T>> EnemyController::collectUnderEnemies() const {
    std::vector<engine::Ref<T>> out;
    const engine::GameObject* enemies = world().findWithTag(enemiesTag);
    if (!enemies) return out;
    for (T* component : enemies->getComponentsInChildren<T>()) out.emplace_back(component);
    return out;
}

}  // namespace sixrealms
