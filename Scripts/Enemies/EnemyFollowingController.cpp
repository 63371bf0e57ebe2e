// EnemyFollowingController.cpp: answering the hero's steps: the forward check, the turn rule and the move.
#include "Scripts/Enemies/EnemyFollowingController.hpp"

#include <algorithm>
#include <string>

#include "Scripts/Enemies/EnemyMagnetController.hpp"
#include "Scripts/Extensions/Layers.hpp"
#include "Scripts/Extensions/MarkerLookup.hpp"
#include "Scripts/Extensions/Probes.hpp"
#include "Scripts/Items/EnemyWallController.hpp"
#include "Scripts/Items/RailwayController.hpp"
#include "Scripts/Player/PlayerController.hpp"
#include "Scripts/Scenes/MovementManager.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/scene/World.hpp"

namespace sixrealms {
namespace {

constexpr const char* runningTrigger = "IsRunning";
constexpr const char* waitingTrigger = "IsWaiting";
constexpr const char* hittedTrigger = "IsHitted";
constexpr std::string_view waitingEnemyPrefix = "EnemyWaiting";
/// A side counts as free when its collider lies farther than one tile from the tile centre.
constexpr float sideFreeDistance = 1.0f;
/// A toggle platform this many tiles to the left of a vertical enemy closes its left side (whatever its row).
constexpr float platformLeftOffset = 5.0f;

int stepOf(EnemyFollowingType type) {
    switch (type) {
    case EnemyFollowingType::Devil:
    case EnemyFollowingType::Golem:
    case EnemyFollowingType::Ogre:
        return 2;
    default:
        return 1;
    }
}

}  // namespace

void EnemyFollowingController::awake() {
    engine::World& w = world();
    railways_ = MarkerLookup::collectUnderItems<RailwayController>(w);
    enemyWalls_ = MarkerLookup::collectUnderItems<EnemyWallController>(w);
    if (const engine::GameObject* items = w.findWithTag(MarkerLookup::itemsTag)) {
        for (engine::Component* component : items->getComponentsInChildren<engine::Component>()) {
            if (auto platform = engine::InterfaceRef<ITogglePlatform>::fromComponent(component)) {
                togglePlatformControllers_.push_back(platform);
            }
        }
    }
    if (engine::GameObject* enemies = w.findWithTag("Enemies")) {
        for (EnemyMagnetController* magnet : enemies->getComponentsInChildren<EnemyMagnetController>()) {
            enemyMagnets_.emplace_back(magnet);
        }
    }
    followingTypeStep_ = stepOf(FollowingType);
}

void EnemyFollowingController::start() {
    RefreshSprite();
    if (engine::GameObject* hero = world().findWithTag("Player")) playerController_ = hero->getComponent<PlayerController>();
    if (PlayerController* hero = playerController_.get()) {
        hero->StartMove.subscribe(this, &EnemyFollowingController::onHeroStep);
        hero->StartFollow.subscribe(this, &EnemyFollowingController::onHeroStep);
        hero->EndMove.subscribe(this, &EnemyFollowingController::onHeroStop);
    } else {
        report("finds no hero tagged \"Player\"; it never moves");
    }
    InitialParent = gameObject().parent();
    startRoutine(Wait());
}

engine::Routine EnemyFollowingController::Wait() {
    co_await engine::waitSeconds(startUpSeconds);
    if (engine::Animator* animator = animator_.get()) animator->setEnabled(true);
    isMovingAnimationStarted_ = false;
}

void EnemyFollowingController::onHeroStep(engine::Object* /*sender*/, const MoveEventArgs& /*e*/) {
    if (isMovingAnimationStarted_ || dead_) return;
    if (MovementManager::isParentInMotion(gameObject())) return;
    isMovingAnimationStarted_ = true;
    if (!isRunning_) {
        if (engine::Animator* animator = animator_.get()) animator->setTrigger(runningTrigger);
        isRunning_ = true;
    }
    // Overlap correction: the shared enemy rule.
    const std::optional<int> free = freeTilesAhead();
    if (!free) {
        isMovingAnimationStarted_ = false;
        return;
    }
    if (*free == 0 || magnetAhead()) UpdateDirection(position());
    startRoutine(MoveEnnemy(CurrentDirection));
}

void EnemyFollowingController::onHeroStop(engine::Object* /*sender*/) {
    if (!isRunning_ || dead_) return;
    if (engine::Animator* animator = animator_.get()) animator->setTrigger(waitingTrigger);
    isRunning_ = false;
}

std::optional<int> EnemyFollowingController::freeTilesAhead() {
    int free = Probes::forward(world(), Probes::tileCentre(position()), CurrentDirection, forwardProbeLength,
                               MovementManager::movementColliderMask())
                   .freeTiles;
    const engine::Vector2 ahead = position() + CurrentDirection;
    if (const RailwayController* railway = MarkerLookup::at(railways_, ahead)) {
        if (railway->Autorizations.empty()) {
            report("meets a railway without Autorizations ahead; it stays put");
            return std::nullopt;
        }
        const engine::Vector2 first = railway->Autorizations.front();
        const bool against = CurrentDirection.x != 0.0f ? first.x == -CurrentDirection.x
                                                        : first.y == -CurrentDirection.y;
        if (against) free = 0;
    }
    if (enemyWallAt(ahead)) free = 0;
    return free;
}

bool EnemyFollowingController::magnetAhead() const { return magnetNear(position(), CurrentDirection); }

bool EnemyFollowingController::magnetNear(engine::Vector2 p, engine::Vector2 direction) const {
    const engine::Vector2 t = p + direction * 2.0f;
    return std::any_of(enemyMagnets_.begin(), enemyMagnets_.end(), [&](const auto& ref) {
        const EnemyMagnetController* magnet = ref.get();
        if (!magnet) return false;
        const engine::Vector2 m = magnet->gameObject().position().xy();
        if (direction.x != 0.0f) return m.x - 1.0f <= t.x && t.x < m.x + 2.0f && t.y == m.y;
        return m.y - 1.0f <= t.y && t.y < m.y + 2.0f && t.x == m.x;
    });
}

engine::Routine EnemyFollowingController::MoveEnnemy(engine::Vector2 direction) {
    step_ = TileMove::startStep(gameObject(), direction * static_cast<float>(followingTypeStep_));
    co_await TileMove::glide(engine::Ref<engine::GameObject>(gameObject()), step_, GlideTiming::fixed(speed));
    isMovingAnimationStarted_ = false;
}

void EnemyFollowingController::UpdateDirection(engine::Vector2 p) {
    const engine::Vector2 centre = Probes::tileCentre(p);
    if (CurrentDirection.x != 0.0f) {
        bool up = sideFree(centre, engine::Vector2::up()) && !platformOnRow(p.y + 1.0f);
        bool down = sideFree(centre, engine::Vector2::down());
        if (magnetNear(p, engine::Vector2::up())) up = false;
        if (magnetNear(p, engine::Vector2::down())) down = false;
        if (up && down) {
            if (!enemyWalls_.empty() && enemyWallAt({p.x, p.y + 1.0f})) {
                CurrentDirection = engine::Vector2::down();
            } else if (!enemyWalls_.empty() && enemyWallAt({p.x, p.y - 1.0f})) {
                CurrentDirection = engine::Vector2::up();
            } else {
                CurrentDirection.x = -CurrentDirection.x;
                TurnHorizontaly();
            }
        } else if (up) {
            CurrentDirection = engine::Vector2::up();
        } else if (down) {
            CurrentDirection = engine::Vector2::down();
        } else {
            CurrentDirection.x = -CurrentDirection.x;
            TurnHorizontaly();
        }
        return;
    }
    if (CurrentDirection.y == 0.0f) return;
    bool right = sideFree(centre, engine::Vector2::right());
    bool left = sideFree(centre, engine::Vector2::left()) && !platformOnColumn(p.x - platformLeftOffset);
    if (magnetNear(p, engine::Vector2::right())) right = false;
    if (magnetNear(p, engine::Vector2::left())) left = false;
    if (right && left) {
        if (enemyWallAt({p.x + 1.0f, p.y})) {
            CurrentDirection = engine::Vector2::left();
            TurnHorizontaly();
        } else if (enemyWallAt({p.x - 1.0f, p.y})) {
            CurrentDirection = engine::Vector2::right();
            TurnHorizontaly();
        } else if (const DirectionSignController* sign = signAt({p.x, p.y - 1.0f}) ? signAt({p.x, p.y - 1.0f})
                                                                                   : signAt({p.x, p.y + 1.0f})) {
            (void)sign;
        } else {
            CurrentDirection = -CurrentDirection;
        }
    } else if (right) {
        CurrentDirection = engine::Vector2::right();
        TurnHorizontaly();
    } else if (left) {
        CurrentDirection = engine::Vector2::left();
        TurnHorizontaly();
    } else {
        CurrentDirection.y = -CurrentDirection.y;
    }
}

void EnemyFollowingController::TurnHorizontaly() {
    engine::SpriteRenderer* sprite = spriteRenderer_.get();
    if (!sprite) return;
    if (const std::optional<bool> flip = TileMove::turnFor(CurrentDirection.x, sprite->flipX)) sprite->flipX = *flip;
}

void EnemyFollowingController::onTriggerEnter(engine::BoxCollider& other) {
    if (dead_) return;
    // Overlap record: the shared enemy rule.
    if (FollowingType != EnemyFollowingType::Demon) return;
    const engine::GameObject& touched = other.gameObject();
    if (touched.layer() != static_cast<int>(Layers::Deathtouch)) return;
    const engine::GameObject* owner = touched.parent();
    if (!owner || !owner->name().starts_with(waitingEnemyPrefix)) return;
    dead_ = true;
    if (engine::BoxCollider* own = getComponent<engine::BoxCollider>()) own->setEnabled(false);
    if (engine::GameObject* touch = gameObject().childCount() > 1 ? gameObject().child(1) : nullptr) {
        if (engine::BoxCollider* deathtouch = touch->getComponent<engine::BoxCollider>()) deathtouch->setEnabled(false);
    }
    startRoutine(Hit());
}

engine::Routine EnemyFollowingController::Hit() {
    if (engine::Animator* animator = animator_.get()) animator->setTrigger(hittedTrigger);
    co_await engine::waitSeconds(hitSeconds);
    if (engine::Animator* animator = animator_.get()) animator->setEnabled(false);
}

bool EnemyFollowingController::sideFree(engine::Vector2 centre, engine::Vector2 side) {
    return Probes::side(world(), centre, side, MovementManager::movementColliderMask()).clear(sideFreeDistance);
}

bool EnemyFollowingController::platformOnRow(float y) const {
    return std::any_of(togglePlatformControllers_.begin(), togglePlatformControllers_.end(), [y](const auto& ref) {
        const engine::Component* platform = ref.component();
        return platform && platform->gameObject().position().y == y;
    });
}

bool EnemyFollowingController::platformOnColumn(float x) const {
    return std::any_of(togglePlatformControllers_.begin(), togglePlatformControllers_.end(), [x](const auto& ref) {
        const engine::Component* platform = ref.component();
        return platform && platform->gameObject().position().x == x;
    });
}

bool EnemyFollowingController::enemyWallAt(engine::Vector2 tile) const {
    return MarkerLookup::at(enemyWalls_, tile) != nullptr;
}

const DirectionSignController* EnemyFollowingController::signAt(engine::Vector2 /*tile*/) const {
    return nullptr;
}

engine::Vector2 EnemyFollowingController::position() const { return gameObject().position().xy(); }

void EnemyFollowingController::RefreshSprite() {
    // Placeholder until the shared look table lands.
    if (!spriteRenderer_) spriteRenderer_ = gameObject().getComponentInChildren<engine::SpriteRenderer>();
    if (!animator_) animator_ = gameObject().getComponentInChildren<engine::Animator>();
    if (engine::SpriteRenderer* sprite = spriteRenderer_.get()) sprite->flipX = CurrentDirection.x < 0.0f;
}

void EnemyFollowingController::report(std::string_view message) {
    reported_("EnemyFollowingController on \"" + gameObject().path() + "\" " + std::string(message));
}

}  // namespace sixrealms
