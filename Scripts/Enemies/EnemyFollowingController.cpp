// EnemyFollowingController.cpp: answering the hero's steps: the forward check, the turn rule and the move.
#include "Scripts/Enemies/EnemyFollowingController.hpp"

#include <algorithm>
#include <string>

#include "Scripts/Enemies/EnemyMagnetController.hpp"
#include "Scripts/Extensions/Layers.hpp"
#include "Scripts/Extensions/MarkerLookup.hpp"
#include "Scripts/Items/DirectionSignController.hpp"
#include "Scripts/Items/RailwayController.hpp"
#include "Scripts/Player/PlayerController.hpp"
#include "Scripts/Scenes/MovementManager.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/scene/World.hpp"

namespace sixrealms {
namespace {

// Moves an enemy in answer to the hero's steps. awake and start gather the railways, walls,
// platforms, magnets and signs that later decisions read, then subscribe to the hero's events.
// Each accepted step corrects a recorded overlap, checks the way ahead, lets UpdateDirection pick
// a heading if the way is shut or a magnet is near, and starts a glide. Steps that arrive during
// the start-up hold or a glide are dropped, not queued. A Demon that touches a waiting enemy's
// death-touch collider dies and answers no more steps.
constexpr const char* runningTrigger = "IsRunning";
constexpr const char* waitingTrigger = "IsWaiting";
constexpr const char* hittedTrigger = "IsHitted";
constexpr std::string_view waitingEnemyPrefix = "EnemyWaiting";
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
    railways_ = MarkerLookup::collectUnderItems<RailwayController>(world());
    collectEnemyWalls();
    if (const engine::GameObject* items = world().findWithTag(MarkerLookup::itemsTag)) {
        // Toggle platforms are known by an interface and not by one class, so every component
        // under the items object is tested and those without the interface are passed over.
        for (engine::Component* component : items->getComponentsInChildren<engine::Component>()) {
            if (auto platform = engine::InterfaceRef<ITogglePlatform>::fromComponent(component)) {
                togglePlatformControllers_.push_back(platform);
            }
        }
    }
    enemyMagnets_ = collectUnderEnemies<EnemyMagnetController>();
    // The step length is worked out here from the type; RefreshSprite reads the type again for the
    // look but leaves this length alone.
    followingTypeStep_ = stepOf(FollowingType);
}

void EnemyFollowingController::start() {
    RefreshSprite();
    playerController_ = findPlayer();
    if (PlayerController* hero = playerController_.get()) {
        // Both kinds of hero step go to the same handler, so the enemy answers them in the same
        // way.
        hero->StartMove.subscribe(this, &EnemyFollowingController::onHeroStep);
        hero->StartFollow.subscribe(this, &EnemyFollowingController::onHeroStep);
        hero->EndMove.subscribe(this, &EnemyFollowingController::onHeroStop);
    } else {
        report("no hero tagged \"Player\" in the scene; the enemy never moves");
    }
    directionSigns_ = MarkerLookup::collectUnderItems<DirectionSignController>(world());
    recordInitialParent();
    // The moving flag stays set during this hold, which makes onHeroStep ignore the hero for the
    // first 1.5 seconds.
    startRoutine(Wait(followingHoldSeconds));
}

void EnemyFollowingController::RefreshSprite() { applyLook(EnemyKinds::lookOf(FollowingType), CurrentDirection); }

void EnemyFollowingController::onHeroStep(engine::Object* /*sender*/, const MoveEventArgs& /*e*/) {
    // A step is ignored while the enemy is held or gliding, rides a moving platform, or is no
    // longer Idle.
    if (isMovingAnimationStarted_ || isCarried() || state_ != EnemyState::Idle) return;
    isMovingAnimationStarted_ = true;
    // The running trigger fires once per run, not on every step; onHeroStop clears isRunning_ so
    // that the next run fires it again.
    if (!isRunning_) {
        setTrigger(runningTrigger);
        isRunning_ = true;
    }
    // This comes before the look ahead because it may shift the enemy by a tile and turn it, and
    // both change which tiles are ahead.
    correctOverlap(CurrentDirection, [this](engine::Vector2 p) { UpdateDirection(p); });
    const std::optional<int> free = openTilesAhead();
    if (!free) {
        // No glide will start to clear the flag, so it is released here; otherwise the enemy would
        // ignore every later step.
        isMovingAnimationStarted_ = false;
        return;
    }
    // A magnet ahead forces a new choice of heading even when the tiles in front are free.
    if (*free == 0 || magnetAhead()) UpdateDirection(position());
    startRoutine(MoveEnnemy(CurrentDirection));
}

void EnemyFollowingController::addBoardState(engine::BoardHash& hash) const {
    EnemyController::addBoardState(hash);
    hash.add(CurrentDirection);
    hash.add(static_cast<int>(state_));
    // Once the flag is clear, step_ still holds the last glide's end; leaving it out keeps that
    // leftover from telling apart enemies that stand alike.
    if (isMovingAnimationStarted_) hash.add(step_.end);
}

void EnemyFollowingController::onHeroStop(engine::Object* /*sender*/) {
    if (!isRunning_ || state_ != EnemyState::Idle) return;
    setTrigger(waitingTrigger);
    isRunning_ = false;
}

// Zero and an empty result mean different things to onHeroStep: zero makes the enemy choose a new
// heading and still move, while an empty result makes it skip the step.
std::optional<int> EnemyFollowingController::openTilesAhead() {
    int free = freeTilesAhead(CurrentDirection, followingProbeLength);
    const engine::Vector2 ahead = position() + CurrentDirection;
    if (const RailwayController* railway = MarkerLookup::at(railways_, ahead)) {
        if (railway->Autorizations.empty()) {
            report("a railway ahead has no Autorizations; the enemy stays put");
            return std::nullopt;
        }
        const engine::Vector2 first = railway->Autorizations.front();
        // Only the first entry is read, and only on the heading's axis. Heading right (1, 0), a
        // first entry of (-1, 0) closes the railway, while (0, 1) does not.
        const bool against = CurrentDirection.x != 0.0f ? first.x == -CurrentDirection.x
                                                        : first.y == -CurrentDirection.y;
        if (against) free = 0;
    }
    // An enemy wall shuts the way whatever the probe counted.
    if (enemyWallAt(ahead)) free = 0;
    return free;
}

bool EnemyFollowingController::magnetAhead() const { return magnetNear(position(), CurrentDirection); }

bool EnemyFollowingController::magnetNear(engine::Vector2 p, engine::Vector2 direction) const {
    // The test point lies two tiles ahead. Heading right from x = 3 it is x = 5, and the range
    // below holds for magnets at x = 4, 5 or 6, so on whole tiles a magnet one to three tiles
    // ahead in the same row counts. The vertical case works the same way within one column.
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
    // The step is kept in a member so that addBoardState can hash the tile the glide is heading
    // for.
    step_ = startStep(direction, static_cast<float>(followingTypeStep_));
    co_await glide(step_, GlideTiming::fixed(speed));
    // Set only after the glide has finished; from here the next hero step is accepted.
    isMovingAnimationStarted_ = false;
}

// The turn rule: a horizontal heading looks for a way up or down, a vertical one for a way right
// or left. A side is open when its neighbouring tile is free and neither a toggle platform nor a
// nearby magnet closes it. One open side is taken, none means turning back, and two need a
// tie-break.
void EnemyFollowingController::UpdateDirection(engine::Vector2 p) {
    if (CurrentDirection.x != 0.0f) {
        // A toggle platform on the row above closes the way up whatever its column: at y = 2, one
        // at y = 3 is enough. The way down has no such test.
        bool up = sideFreeFrom(p, engine::Vector2::up()) && !platformOnRow(p.y + 1.0f);
        bool down = sideFreeFrom(p, engine::Vector2::down());
        if (magnetNear(p, engine::Vector2::up())) up = false;
        if (magnetNear(p, engine::Vector2::down())) down = false;
        // The wall above is tested first, so with walls both above and below the enemy goes down.
        if (up && down) {
            // With no enemy wall above or below (in particular none in the level) the enemy turns back.
            if (enemyWallAt({p.x, p.y + 1.0f})) {
                CurrentDirection = engine::Vector2::down();
            } else if (enemyWallAt({p.x, p.y - 1.0f})) {
                CurrentDirection = engine::Vector2::up();
            } else {
                CurrentDirection.x = -CurrentDirection.x;
                TurnHorizontaly();
            }
        } else if (up) {
            // A vertical heading leaves the sprite alone, so the enemy keeps its last left or
            // right facing while it climbs or descends.
            CurrentDirection = engine::Vector2::up();
        } else if (down) {
            CurrentDirection = engine::Vector2::down();
        } else {
            CurrentDirection.x = -CurrentDirection.x;
            TurnHorizontaly();
        }
        return;
    }
    // A zero heading has no sides to choose between and stays zero.
    if (CurrentDirection.y == 0.0f) return;
    bool right = sideFreeFrom(p, engine::Vector2::right());
    // At x = 8, a toggle platform at x = 3 closes the left side.
    bool left = sideFreeFrom(p, engine::Vector2::left()) && !platformOnColumn(p.x - platformLeftOffset);
    if (magnetNear(p, engine::Vector2::right())) right = false;
    if (magnetNear(p, engine::Vector2::left())) left = false;
    // The tie-break goes in order: a wall on the right, a wall on the left, a direction sign, and
    // last a turn back the way it came.
    if (right && left) {
        if (enemyWallAt({p.x + 1.0f, p.y})) {
            CurrentDirection = engine::Vector2::left();
            TurnHorizontaly();
        } else if (enemyWallAt({p.x - 1.0f, p.y})) {
            CurrentDirection = engine::Vector2::right();
            TurnHorizontaly();
        } else if (const DirectionSignController* sign = signBelowOrAbove(p)) {
            CurrentDirection = sign->Direction;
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

// Reads CurrentDirection, so the new heading has to be stored before this call.
void EnemyFollowingController::TurnHorizontaly() { turnTowards(CurrentDirection, SpriteTurn::AtOnce); }

void EnemyFollowingController::onTriggerEnter(engine::BoxCollider& other) {
    if (state_ == EnemyState::Dead) return;
    // Overlaps are noted for every type; the rest of the method concerns Demon alone.
    noteOverlap(other);
    if (FollowingType != EnemyFollowingType::Demon) return;
    const engine::GameObject& touched = other.gameObject();
    if (touched.layer() != static_cast<int>(Layers::Deathtouch)) return;
    // The touched collider sits on a child object, so the enemy it belongs to is the parent,
    // recognised by the start of its name: "EnemyWaiting2" would match.
    const engine::GameObject* owner = touched.parent();
    if (!owner || !owner->name().starts_with(waitingEnemyPrefix)) return;
    // Being Dead blocks new steps and further trigger handling, but a glide already under way is
    // not stopped here.
    state_ = EnemyState::Dead;
    if (engine::BoxCollider* own = getComponent<engine::BoxCollider>()) own->setEnabled(false);
    // With this collider off, the dying enemy no longer kills by touch while its hit animation
    // plays.
    if (engine::BoxCollider* deathtouch = secondChildBoxCollider()) deathtouch->setEnabled(false);
    startRoutine(Hit());
}

engine::Routine EnemyFollowingController::Hit() {
    setTrigger(hittedTrigger);
    // The animator stays on during this wait so that the hit animation can show before it is
    // switched off.
    co_await engine::waitSeconds(hitSeconds);
    if (engine::Animator* animator = animation()) animator->setEnabled(false);
}

bool EnemyFollowingController::platformOnRow(float y) const {
    return std::any_of(togglePlatformControllers_.begin(), togglePlatformControllers_.end(), [y](const auto& ref) {
        const engine::Component* platform = ref.component();
        // The match is exact, so a platform counts only while its y equals that row; one between
        // two rows closes neither.
        return platform && platform->gameObject().position().y == y;
    });
}

bool EnemyFollowingController::platformOnColumn(float x) const {
    return std::any_of(togglePlatformControllers_.begin(), togglePlatformControllers_.end(), [x](const auto& ref) {
        const engine::Component* platform = ref.component();
        return platform && platform->gameObject().position().x == x;
    });
}

const DirectionSignController* EnemyFollowingController::signBelowOrAbove(engine::Vector2 p) const {
    // With signs both below and above, the one below wins; with neither, the result is nullptr and
    // the enemy turns back.
    if (const DirectionSignController* below = MarkerLookup::at(directionSigns_, {p.x, p.y - 1.0f})) return below;
    return MarkerLookup::at(directionSigns_, {p.x, p.y + 1.0f});
}

}  // namespace sixrealms
