// EnemyMagnetController.cpp: the pull toward the hero, the tile time table, coasting and turning at walls.
#include "Scripts/Enemies/EnemyMagnetController.hpp"

#include <algorithm>
#include <string>

#include "Scripts/Enemies/EnemyFollowingController.hpp"
#include "Scripts/Extensions/MarkerLookup.hpp"
#include "Scripts/Extensions/Probes.hpp"
#include "Scripts/Items/EnemyWallController.hpp"
#include "Scripts/Player/PlayerController.hpp"
#include "Scripts/Scenes/MagicStickButtonScript.hpp"
#include "Scripts/Scenes/MovementManager.hpp"
#include "engine/scene/World.hpp"

namespace sixrealms {
namespace {

constexpr const char* activeBool = "IsActive";
/// A side counts as free when its collider lies farther than one tile from the tile centre.
constexpr float sideFreeDistance = 1.0f;

float signOf(float value) { return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f); }

/// How much a completed tile under the held stick takes off the tile time.
float speedUpOf(EnemyMagnetType type, bool first) {
    if (type == EnemyMagnetType::Fungiant) return first ? 0.05f : 0.1f;
    return 0.04f;
}

/// How much a completed coasting tile without momentum adds to it.
float slowDownOf(EnemyMagnetType type) { return type == EnemyMagnetType::Fungiant ? 0.01f : 0.018f; }

}  // namespace

void EnemyMagnetController::awake() {
    engine::World& w = world();
    if (engine::GameObject* hero = w.findWithTag("Player")) playerController_ = hero->getComponent<PlayerController>();
    if (engine::GameObject* stick = w.findWithTag(MagicStickButtonScript::buttonTag)) {
        magicStickButton_ = stick->getComponent<MagicStickButtonScript>();
    }
    enemyWalls_ = MarkerLookup::collectUnderItems<EnemyWallController>(w);
    if (engine::GameObject* enemies = w.findWithTag("Enemies")) {
        for (EnemyFollowingController* following : enemies->getComponentsInChildren<EnemyFollowingController>()) {
            enemyFollowings_.emplace_back(following);
        }
    }
}

void EnemyMagnetController::start() {
    RefreshSprite();
    InitialParent = gameObject().parent();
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
    const engine::Vector2 away = MagnetType == EnemyMagnetType::Fangunt ? position() - hero : hero - position();
    return {signOf(away.x), signOf(away.y)};
}

bool EnemyMagnetController::wayOpenAlong(engine::Vector2 direction) {
    // Along no direction at all there is no tile to move to: on the hero's column only the vertical pull is
    // open, so the enemy does not stall there.
    if (direction == engine::Vector2::zero()) return false;
    return Probes::forward(world(), Probes::tileCentre(position()), direction, forwardProbeLength,
                           MovementManager::movementColliderMask())
        .open();
}

void EnemyMagnetController::pull() {
    if (carried()) return;
    if (!playerController_) {
        report("finds no hero tagged \"Player\"; it is not pulled");
        State = EnemyMagnetState::Waiting;
        return;
    }
    const engine::Vector2 signs = pullSigns();
    const bool canX = wayOpenAlong({signs.x, 0.0f});
    const bool canY = wayOpenAlong({0.0f, signs.y});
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
    if (MarkerLookup::at(enemyWalls_, tile)) return true;
    return std::any_of(enemyFollowings_.begin(), enemyFollowings_.end(), [tile](const auto& ref) {
        const EnemyFollowingController* following = ref.get();
        if (!following) return false;
        const engine::Vector2 f = following->gameObject().position().xy();
        return std::abs(f.x - tile.x) <= followingReach && std::abs(f.y - tile.y) <= followingReach;
    });
}

void EnemyMagnetController::coast() {
    if (carried()) return;
    afterCanMoveX_.reset();
    const bool open = wayOpenAlong(CurrentDirection) && !tileClosed(position() + CurrentDirection);
    if (open) {
        startRoutine(MoveToDirection(CurrentDirection));
    } else {
        UpdateDirection(position());
    }
}

engine::Routine EnemyMagnetController::MoveToDirection(engine::Vector2 direction) {
    State = EnemyMagnetState::Locked;
    step_ = TileMove::startStep(gameObject(), direction);
    if (engine::SpriteRenderer* sprite = spriteRenderer_.get()) {
        if (const std::optional<bool> flip = TileMove::turnFor(direction.x, sprite->flipX)) sprite->flipX = *flip;
    }
    co_await TileMove::glide(engine::Ref<engine::GameObject>(gameObject()), step_,
                             GlideTiming::of(moveTime_).carriedWhen(MovementManager::carriedPlatformRule(gameObject())));
    adjustTileTime();
}

void EnemyMagnetController::adjustTileTime() {
    if (stickHeld() || (MagnetType == EnemyMagnetType::Fungiant && isFirst_)) {
        speedUp();
        State = EnemyMagnetState::Magnetic;
        isFirst_ = false;
        return;
    }
    slowDown();
    State = moveTime_ == startMoveTime ? EnemyMagnetState::Waiting : EnemyMagnetState::Slowdown;
}

void EnemyMagnetController::speedUp() {
    moveTime_ = std::max(floorMoveTime, moveTime_ - speedUpOf(MagnetType, isFirst_));
    // Every tile taken at the floor is a tile of momentum, the first one included.
    if (moveTime_ == floorMoveTime) moveStack_ += 1.0f;
}

void EnemyMagnetController::slowDown() {
    if (moveStack_ > 0.0f) {
        moveStack_ -= 1.0f;
        return;
    }
    moveTime_ = std::min(startMoveTime, moveTime_ + slowDownOf(MagnetType));
}

void EnemyMagnetController::UpdateDirection(engine::Vector2 p) {
    engine::World& w = world();
    const engine::LayerMask mask = MovementManager::movementColliderMask();
    const engine::Vector2 centre = Probes::tileCentre(p);
    const auto free = [&](engine::Vector2 side) { return Probes::side(w, centre, side, mask).clear(sideFreeDistance); };
    const auto wallAt = [&](engine::Vector2 tile) { return MarkerLookup::at(enemyWalls_, tile) != nullptr; };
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

void EnemyMagnetController::TurnHorizontaly() {
    const engine::SpriteRenderer* sprite = spriteRenderer_.get();
    if (!sprite) return;
    if (const std::optional<bool> flip = TileMove::turnFor(CurrentDirection.x, sprite->flipX)) {
        startRoutine(Rotate(*flip));
    }
}

engine::Routine EnemyMagnetController::Rotate(bool flipX) {
    co_await engine::waitSeconds(turnSeconds);
    if (engine::SpriteRenderer* sprite = spriteRenderer_.get()) sprite->flipX = flipX;
}

bool EnemyMagnetController::stickHeld() const {
    const MagicStickButtonScript* stick = magicStickButton_.get();
    return stick && stick->IsPointerDown;
}

bool EnemyMagnetController::carried() const { return MovementManager::isParentInMotion(gameObject()); }

engine::Vector2 EnemyMagnetController::position() const { return gameObject().position().xy(); }

void EnemyMagnetController::setActive(bool active) {
    if (engine::Animator* animator = animator_.get()) animator->setBool(activeBool, active);
}

void EnemyMagnetController::RefreshSprite() {
    // Placeholder until the shared look table lands.
    if (!spriteRenderer_) spriteRenderer_ = gameObject().getComponentInChildren<engine::SpriteRenderer>();
    if (!animator_) animator_ = gameObject().getComponentInChildren<engine::Animator>();
    if (engine::SpriteRenderer* sprite = spriteRenderer_.get()) sprite->flipX = CurrentDirection.x < 0.0f;
}

void EnemyMagnetController::report(std::string_view message) {
    reported_("EnemyMagnetController on \"" + gameObject().path() + "\" " + std::string(message));
}

}  // namespace sixrealms
