// EnemyMagnetController.cpp: the pull toward the hero, the tile time table, coasting and turning at walls.
#include "Scripts/Enemies/EnemyMagnetController.hpp"

#include <algorithm>
#include <string>

#include "Scripts/Enemies/EnemyFollowingController.hpp"
#include "Scripts/Player/PlayerController.hpp"
#include "Scripts/Scenes/MagicStickButtonScript.hpp"
#include "Scripts/Scenes/MovementManager.hpp"
#include "engine/scene/World.hpp"

namespace sixrealms {
namespace {

// Moves an enemy tile by tile under the magic stick, as a state machine stepped by `fixedUpdate`.
// Waiting turns to Magnetic when the stick is held; `pull` or `coast` then picks a tile and starts
// `MoveToDirection`, which locks the state until the glide ends. `adjustTileTime` unlocks it,
// choosing the next state from the stick and the tile time. Tile time, momentum and heading carry
// over from one move to the next, so they must be settled before the state leaves Locked.
constexpr const char* activeBool = "IsActive";

float signOf(float value) { return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f); }

/// How much a completed tile under the held stick takes off the tile time.
float speedUpOf(EnemyMagnetType type, bool first) {
    // A `Fungiant` held from rest goes 0.5, 0.45, 0.35, 0.25, 0.15, just over 0.05, then 0.05 on
    // its sixth tile, the first to store momentum. The other types lose 0.04 a tile and reach the
    // floor on their twelfth.
    if (type == EnemyMagnetType::Fungiant) return first ? 0.05f : 0.1f;
    return 0.04f;
}

/// How much a completed coasting tile without momentum adds to it.
float slowDownOf(EnemyMagnetType type) { return type == EnemyMagnetType::Fungiant ? 0.01f : 0.018f; }

}  // namespace

void EnemyMagnetController::awake() {
    playerController_ = findPlayer();
    if (engine::GameObject* stick = world().findWithTag(MagicStickButtonScript::buttonTag)) {
        magicStickButton_ = stick->getComponent<MagicStickButtonScript>();
    }
    collectEnemyWalls();
    enemyFollowings_ = collectUnderEnemies<EnemyFollowingController>();
}

void EnemyMagnetController::start() {
    RefreshSprite();
    recordInitialParent();
}

void EnemyMagnetController::RefreshSprite() {
    applyLook(EnemyKinds::lookOf(MagnetType), CurrentDirection);
    enableAnimation();
}

void EnemyMagnetController::fixedUpdate() {
    switch (State) {
    case EnemyMagnetState::Waiting:
        watchTheStick();
        break;
    case EnemyMagnetState::Magnetic:
        pull();
        break;
    case EnemyMagnetState::Slowdown:
        coast();
        break;
    case EnemyMagnetState::Locked:
        break;
    }
}

// Going back to Waiting elsewhere only sets the state; the animation flag and the remembered axis
// are cleared here, on the next physics step. Activation starts no move yet: the first `pull`
// comes one step later.
void EnemyMagnetController::watchTheStick() {
    setActive(false);
    afterCanMoveX_.reset();
    if (!stickHeld()) return;
    State = EnemyMagnetState::Magnetic;
    isFirst_ = true;
    moveTime_ = startMoveTime;
    moveStack_ = 0.0f;
}

engine::Vector2 EnemyMagnetController::pullSigns() const {
    const engine::Vector2 hero = playerController_->gameObject().position().xy();
    // With the hero at (5, 2) and the enemy at (2, 2) the signs are (1, 0), or (-1, 0) for a
    // `Fangunt`. The caller must have checked that the hero exists.
    const engine::Vector2 away = MagnetType == EnemyMagnetType::Fangunt ? position() - hero : hero - position();
    return {signOf(away.x), signOf(away.y)};
}

bool EnemyMagnetController::wayOpenAlong(engine::Vector2 direction) {
    // Along no direction at all there is no tile to move to (the probe counts none): on the hero's column only
    // the vertical pull is open, so the enemy does not stall there.
    return freeTilesAhead(direction, forwardProbeLength) >= 1;
}

void EnemyMagnetController::pull() {
    if (isCarried()) return;
    if (!playerController_) {
        report("no hero tagged \"Player\" in the scene; the stick pulls nothing");
        State = EnemyMagnetState::Waiting;
        return;
    }
    const engine::Vector2 signs = pullSigns();
    const bool canX = wayOpenAlong({signs.x, 0.0f});
    const bool canY = wayOpenAlong({0.0f, signs.y});
    // With both ways open and no remembered axis, both flags stay true: horizontal is tried first
    // and vertical is the fallback if that tile proves closed. Once an axis is remembered there is
    // no fallback, and a closed tile sends the enemy to Waiting, where the axis is forgotten.
    bool tryHorizontal = canX;
    bool tryVertical = canY;
    if (canX && canY && afterCanMoveX_) {
        // Both ways open: the enemy keeps to the axis of its last pull.
        tryHorizontal = *afterCanMoveX_;
        tryVertical = !*afterCanMoveX_;
    }
    const engine::Vector2 hero = playerController_->gameObject().position().xy();
    if (tryHorizontal) {
        if (position().x == hero.x) return;
        if (tryPullStep({signs.x, 0.0f}, true)) return;
    }
    if (!tryVertical) {
        State = EnemyMagnetState::Waiting;
        return;
    }
    if (position().y == hero.y) return;
    tryPullStep({0.0f, signs.y}, false);
}

bool EnemyMagnetController::actsOnItsOwn() const {
    switch (State) {
        case EnemyMagnetState::Waiting: return stickHeld();
        // A pull always does something: a move, or (on the hero's row or column, or against a closed tile) back
        // to waiting.
        case EnemyMagnetState::Magnetic:
        case EnemyMagnetState::Slowdown:
        case EnemyMagnetState::Locked: return true;
    }
    return false;
}

bool EnemyMagnetController::tryPullStep(engine::Vector2 direction, bool horizontal) {
    CurrentDirection = direction;
    if (tileClosed(position() + CurrentDirection)) {
        State = EnemyMagnetState::Waiting;
        return false;
    }
    afterCanMoveX_ = horizontal;
    setActive(true);
    startRoutine(MoveToDirection(CurrentDirection));
    return true;
}

bool EnemyMagnetController::tileClosed(engine::Vector2 tile) const {
    if (enemyWallAt(tile)) return true;
    return std::any_of(enemyFollowings_.begin(), enemyFollowings_.end(), [tile](const auto& ref) {
        const EnemyFollowingController* following = ref.get();
        if (!following) return false;
        const engine::Vector2 f = following->gameObject().position().xy();
        // The bounds are inclusive, so a follower halfway between two tiles, at x = 2.5, closes
        // both 2 and 3.
        return std::abs(f.x - tile.x) <= followingReach && std::abs(f.y - tile.y) <= followingReach;
    });
}

void EnemyMagnetController::coast() {
    if (isCarried()) return;
    // A pull that resumes after coasting chooses its axis afresh, horizontal first.
    afterCanMoveX_.reset();
    const bool open = wayOpenAlong(CurrentDirection) && !tileClosed(position() + CurrentDirection);
    if (open) {
        startRoutine(MoveToDirection(CurrentDirection));
    } else {
        UpdateDirection(position());
    }
}

engine::Routine EnemyMagnetController::MoveToDirection(engine::Vector2 direction) {
    // Locked keeps `fixedUpdate` from starting a second move during this glide.
    State = EnemyMagnetState::Locked;
    step_ = startStep(direction);
    beginStage(movingStage);
    turnTowards(direction, SpriteTurn::AtOnce);
    co_await glide(step_, GlideTiming::of(moveTime_).carriedWhen(MovementManager::carriedPlatformRule(gameObject())));
    beginStage(0);
    adjustTileTime();
}

void EnemyMagnetController::addBoardState(engine::BoardHash& hash) const {
    EnemyController::addBoardState(hash);
    hash.add(static_cast<int>(State));
    // Waiting, the enemy reads nothing of its own before activation sets its tile time, momentum and first move
    // afresh (its remembered axis is cleared on the way, its heading set before a move).
    if (State == EnemyMagnetState::Waiting) return;
    hash.add(CurrentDirection);
    hash.add(moveTime_);
    hash.add(moveStack_);
    hash.add(isFirst_);
    hash.add(afterCanMoveX_ ? (*afterCanMoveX_ ? 1 : 2) : 0);
    // Between moves `step_` still holds the last target, which would make otherwise equal boards
    // differ.
    if (stage() == movingStage) hash.add(step_.end);
}

void EnemyMagnetController::adjustTileTime() {
    // A `Fungiant` treats its first tile as held even if the stick is already down, so a brief tap
    // still gives it a second pull. Any other type released during its first tile stays at 0.5 s
    // and waits at once. `speedUp` reads `isFirst_`, so the flag is cleared after it.
    if (stickHeld() || (MagnetType == EnemyMagnetType::Fungiant && isFirst_)) {
        speedUp();
        State = EnemyMagnetState::Magnetic;
        isFirst_ = false;
        return;
    }
    slowDown();
    // The exact comparison works because `slowDown` clamps to this very constant.
    State = moveTime_ == startMoveTime ? EnemyMagnetState::Waiting : EnemyMagnetState::Slowdown;
}

void EnemyMagnetController::speedUp() {
    moveTime_ = std::max(floorMoveTime, moveTime_ - speedUpOf(MagnetType, isFirst_));
    // Every tile taken at the floor is a tile of momentum, the first one included.
    if (moveTime_ == floorMoveTime) moveStack_ += 1.0f;
}

void EnemyMagnetController::slowDown() {
    // Three stored tiles mean three more at the floor speed before the tile time starts to grow.
    if (moveStack_ > 0.0f) {
        moveStack_ -= 1.0f;
        return;
    }
    moveTime_ = std::min(startMoveTime, moveTime_ + slowDownOf(MagnetType));
}

void EnemyMagnetController::UpdateDirection(engine::Vector2 p) {
    const auto free = [&](engine::Vector2 side) { return sideFreeFrom(p, side); };
    const auto wallAt = [&](engine::Vector2 tile) { return enemyWallAt(tile); };
    // Only the heading changes here; the next physics step tests the new way. Heading right with
    // both sides free, an enemy wall above sends it down and one below sends it up; with no such
    // wall, or with both sides shut, it turns back left. A single free side is taken as it is.
    if (CurrentDirection.x != 0.0f) {
        const bool up = free(engine::Vector2::up());
        const bool down = free(engine::Vector2::down());
        if (up && down && wallAt({p.x, p.y + 1.0f})) {
            CurrentDirection = engine::Vector2::down();
        } else if (up && down && wallAt({p.x, p.y - 1.0f})) {
            CurrentDirection = engine::Vector2::up();
        } else if (up != down) {
            CurrentDirection = down ? engine::Vector2::down() : engine::Vector2::up();
        } else {
            CurrentDirection.x = -CurrentDirection.x;
            TurnHorizontaly();
        }
        return;
    }
    if (CurrentDirection.y == 0.0f) return;
    const bool right = free(engine::Vector2::right());
    const bool left = free(engine::Vector2::left());
    if (right && left && wallAt({p.x + 1.0f, p.y})) {
        CurrentDirection = engine::Vector2::left();
    } else if (right && left && wallAt({p.x - 1.0f, p.y})) {
        CurrentDirection = engine::Vector2::right();
    } else if (right != left) {
        CurrentDirection = left ? engine::Vector2::left() : engine::Vector2::right();
        TurnHorizontaly();
    } else {
        CurrentDirection.y = -CurrentDirection.y;
    }
}

void EnemyMagnetController::TurnHorizontaly() { turnTowards(CurrentDirection, SpriteTurn::AfterWait); }

bool EnemyMagnetController::stickHeld() const {
    // Without a button in the scene the stick counts as lowered, so a waiting enemy stays waiting.
    const MagicStickButtonScript* stick = magicStickButton_.get();
    return stick && stick->IsPointerDown;
}

void EnemyMagnetController::setActive(bool active) { setBool(activeBool, active); }

}  // namespace sixrealms
