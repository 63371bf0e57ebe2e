// EnemyController.cpp: the pieces every enemy behaviour is built from.
#include "Scripts/Enemies/EnemyController.hpp"

#include <cmath>
#include <string>

#include "Scripts/Extensions/Layers.hpp"
#include "Scripts/Extensions/Probes.hpp"
#include "Scripts/Player/PlayerController.hpp"
#include "Scripts/Scenes/MovementManager.hpp"
#include "Scripts/Scenes/ResourcesManager.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/scene/World.hpp"

namespace sixrealms {

namespace {

// Supplies the steps that enemy behaviours are built from: putting on a look, probing for free
// tiles, gliding and turning, and undoing an overlap. Probes start at a tile's centre and use the
// movement collider mask. A collider that enters the trigger is recorded by noteOverlap and used
// up by correctOverlap at the next move decision. isMovingAnimationStarted_ begins true and is
// cleared when Wait ends, so a behaviour that tests it stays put during the start-up hold.
bool isZero(engine::Vector2 v) { return v.x == 0.0f && v.y == 0.0f; }

}  // namespace

engine::Vector2 EnemyController::position() const { return gameObject().position().xy(); }

bool EnemyController::facesLeft() const {
    // Without a sprite the enemy counts as facing right, so callers need no null check.
    const engine::SpriteRenderer* drawer = sprite_.get();
    return drawer != nullptr && drawer->flipX;
}

// --- the look ----------------------------------------------------------------------------------------------

void EnemyController::findLooks() {
    // A reference that is already set is kept, so a repeated refresh searches only for what is
    // still missing.
    if (!sprite_) sprite_ = gameObject().getComponentInChildren<engine::SpriteRenderer>();
    if (!animation_) animation_ = gameObject().getComponentInChildren<engine::Animator>();
}

void EnemyController::applyLook(const std::optional<EnemyLook>& look, std::optional<engine::Vector2> heading) {
    // Runs before anything else because the turn and the animation setters use the references
    // filled here; until then they find neither sprite nor animator.
    findLooks();
    if (look) {
        const ResourcesManager* catalogue = ResourcesManager::Instance.get();
        if (!catalogue) {
            report("no ResourcesManager in the scene; the enemy keeps the look of its scene");
        } else {
            // A row that sets no sprite skips only this block; its animation controller is still
            // applied below.
            if (engine::SpriteRenderer* drawer = sprite_.get(); drawer && look->setsSprite()) {
                if (const engine::SpriteAsset* asset = catalogue->GetSprite(look->pack, look->kind, look->index)) {
                    drawer->sprite = asset->name;
                } else {
                    report("no sprite \"" + std::string(look->pack) + "_" + std::string(look->kind) + "_" +
                           std::to_string(look->index) + "\" in the catalogue; the enemy keeps its scene's sprite");
                }
            }
            if (engine::Animator* animator = animation_.get()) {
                if (auto controller = catalogue->GetAnimator(look->animator)) {
                    animator->setController(std::move(controller));
                } else {
                    report("no animation controller " + engine::enumName(look->animator) +
                           " in the catalogue; the enemy keeps its scene's animation");
                }
            }
        }
    }
    // This runs even with no row or no catalogue. Only a negative x flips the sprite: (-1, 0)
    // faces left, while (0, 1) has x = 0 and leaves it facing right.
    if (heading) setFacesLeft(heading->x < 0.0f);
}

void EnemyController::setFacesLeft(bool left) {
    if (engine::SpriteRenderer* drawer = sprite_.get()) {
        drawer->flipX = left;
    } else {
        report("no SpriteRenderer on the enemy or its children; its facing is not shown");
    }
}

void EnemyController::setTrigger(std::string_view name) {
    if (engine::Animator* animator = animation_.get()) animator->setTrigger(name);
}

void EnemyController::setBool(std::string_view name, bool value) {
    if (engine::Animator* animator = animation_.get()) animator->setBool(name, value);
}

void EnemyController::enableAnimation() {
    if (engine::Animator* animator = animation_.get()) animator->setEnabled(true);
}

// --- set-up ------------------------------------------------------------------------------------------------

void EnemyController::collectEnemyWalls() { enemyWalls_ = MarkerLookup::collectUnderItems<EnemyWallController>(world()); }

void EnemyController::recordInitialParent() {
    InitialParent = gameObject().parent();
    IgnoreNextExit = false;
}

PlayerController* EnemyController::findPlayer() const {
    const engine::GameObject* hero = world().findWithTag(playerTag);
    return hero ? hero->getComponent<PlayerController>() : nullptr;
}

engine::BoxCollider* EnemyController::secondBoxCollider() const {
    // The choice goes by order alone and checks no layer, so adding or reordering box colliders on
    // the enemy can change which one is returned.
    const std::vector<engine::BoxCollider*> colliders = gameObject().getComponentsInChildren<engine::BoxCollider>(true);
    return colliders.size() > 1 ? colliders[1] : nullptr;
}

engine::BoxCollider* EnemyController::secondChildBoxCollider() const {
    // Children are counted from zero, so index 1 is the second child; a missing child or one
    // without a box collider gives nullptr.
    const engine::GameObject* second = gameObject().child(1);
    return second ? second->getComponent<engine::BoxCollider>() : nullptr;
}

engine::Routine EnemyController::Wait(float seconds) {
    isMovingAnimationStarted_ = true;
    // The stage opens before the wait so that the board state can tell an enemy early in its hold
    // from one about to be released.
    beginStage(holdStage);
    co_await engine::waitSeconds(seconds);
    beginStage(0);
    enableAnimation();
    // Cleared last, so a behaviour that tests the flag takes no step before the animation is
    // enabled.
    isMovingAnimationStarted_ = false;
}

// --- the board -----------------------------------------------------------------------------------------------

void EnemyController::beginStage(int stage) {
    stage_ = stage;
    stageStart_ = world().clock().timeNanoseconds();
}

std::int64_t EnemyController::stageElapsed() const {
    // Stage 0 reports no time, so two idle enemies do not hash differently just because one has
    // been idle for longer.
    return stage_ == 0 ? 0 : world().clock().timeNanoseconds() - stageStart_;
}

void EnemyController::addBoardState(engine::BoardHash& hash) const {
    hash.add(isMovingAnimationStarted_);
    // Whether a record exists is hashed before its position, so having no record stays distinct
    // from having one.
    hash.add(overMovementCollider_.has_value());
    if (overMovementCollider_) hash.add(*overMovementCollider_);
    hash.add(stage_);
    hash.add(static_cast<std::uint64_t>(stageElapsed()));
}

// --- probes and lookups ------------------------------------------------------------------------------------

int EnemyController::freeTilesAhead(engine::Vector2 direction, float length) const {
    return freeTilesAheadFrom(position(), direction, length);
}

int EnemyController::freeTilesAheadFrom(engine::Vector2 from, engine::Vector2 direction, float length) const {
    if (isZero(direction)) return 0;
    return Probes::forward(world(), Probes::tileCentre(from), direction, length,
                           MovementManager::movementColliderMask())
        .freeTiles;
}

bool EnemyController::sideFree(engine::Vector2 side) const { return sideFreeFrom(position(), side); }

bool EnemyController::sideFreeFrom(engine::Vector2 from, engine::Vector2 side) const {
    // A zero side names no neighbouring tile and counts as blocked, so it can never be picked as a
    // way out.
    if (isZero(side)) return false;
    return Probes::side(world(), Probes::tileCentre(from), side, MovementManager::movementColliderMask())
        .clear(sideFreeDistance);
}

bool EnemyController::enemyWallAt(engine::Vector2 tile) const {
    return !enemyWalls_.empty() && MarkerLookup::at(enemyWalls_, tile) != nullptr;
}

bool EnemyController::isCarried() const { return MovementManager::isParentInMotion(gameObject()); }

// --- the tile move and the turn ----------------------------------------------------------------------------

TileStep EnemyController::startStep(engine::Vector2 direction, float tiles) const {
    return TileMove::startStep(gameObject(), direction * tiles);
}

engine::Routine EnemyController::glide(TileStep step, GlideTiming timing) {
    return TileMove::glide(gameObject(), step, std::move(timing));
}

bool EnemyController::turnTowards(engine::Vector2 heading, SpriteTurn timing) {
    // An empty result means that no flip is needed, and the call then returns false without
    // starting anything.
    const std::optional<bool> flip = TileMove::turnFor(heading.x, facesLeft());
    if (!flip) return false;
    switch (timing) {
        case SpriteTurn::AtOnce: setFacesLeft(*flip); break;
        case SpriteTurn::AfterWait: startRoutine(Rotate(*flip, false)); break;
        case SpriteTurn::AfterWaitWithTrigger:
            setTrigger(isTurningTrigger);
            startRoutine(Rotate(*flip, true));
            break;
    }
    // For the two delayed timings this returns while facesLeft still gives the old facing; that
    // changes only when Rotate finishes.
    return true;
}

engine::Routine EnemyController::Rotate(bool flipX, bool withTrigger) {
    co_await engine::waitSeconds(turnSeconds);
    if (withTrigger) setTrigger(isTurningTrigger);
    // The facing was chosen when the turn was requested and is not worked out again after the
    // wait.
    setFacesLeft(flipX);
}

// --- the overlap correction --------------------------------------------------------------------------------

void EnemyController::noteOverlap(engine::BoxCollider& other) {
    if (other.gameObject().layer() != layerNumber(Layers::MovementColider)) return;
    // The first collider met wins: later ones are ignored until correctOverlap clears the record.
    if (overMovementCollider_ || isCarried()) return;
    // The position is stored by value, so the record still holds where the collider stood at
    // contact if that object moves afterwards.
    overMovementCollider_ = other.gameObject().position().xy();
}

bool EnemyController::correctOverlap(engine::Vector2 heading,
                                     const std::function<void(engine::Vector2)>& updateDirection) {
    if (!overMovementCollider_) return false;
    const engine::Vector2 recorded = *overMovementCollider_;
    overMovementCollider_.reset();
    const engine::Vector2 here = position();
    engine::Vector2 shift;
    // Only the heading's axis is compared. Heading right from x = 5, a collider recorded at x = 5
    // gives 5 - 1 - 5 = -1, one tile back; one at x = 7 gives 7 - 1 - 5 = 1, one tile forward; one
    // at x = 6 gives 0 and moves nothing.
    if (heading.x != 0.0f) {
        shift.x = recorded.x - heading.x - here.x;
    } else {
        shift.y = recorded.y - heading.y - here.y;
    }
    // The comparison is exact: a shift of any size other than one whole tile is dropped, and the
    // enemy stays where it is.
    if (std::fabs(shift.x) != 1.0f && std::fabs(shift.y) != 1.0f) return false;
    gameObject().setPosition(here + shift);
    // Called after the move, so the new heading is chosen from the corrected tile and not from the
    // one just left.
    if (updateDirection) updateDirection(position());
    return true;
}

void EnemyController::report(std::string_view message) {
    reported_(std::string(typeName()) + " on \"" + gameObject().path() + "\": " + std::string(message));
}

}  // namespace sixrealms
