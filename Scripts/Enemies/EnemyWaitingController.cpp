// EnemyWaitingController.cpp: measuring the skeleton's stretches, its scans and its charge.
#include "Scripts/Enemies/EnemyWaitingController.hpp"

#include <algorithm>
#include <cmath>

#include "Scripts/Extensions/Probes.hpp"
#include "Scripts/Scenes/MovementManager.hpp"
#include "engine/physics/Physics2D.hpp"
#include "engine/scene/Clock.hpp"
#include "engine/scene/World.hpp"

namespace sixrealms {

namespace {

constexpr float halfTile = 0.5f;
// A scan starts a little inside the first free tile, not on the face of the wall that ends the stretch: a ray
// that starts on a collider meets it at once, and the wall would hide every body in the line.
constexpr float scanInset = 0.05f;

}  // namespace

void EnemyWaitingController::start() {
    if (WaitingType == EnemyWaitingType::Skeleton) speed_ = skeletonSpeed;
    RefreshSprite();
    recordInitialParent();
    measureDistances();
    startRoutine(Wait(holdSeconds));
}

void EnemyWaitingController::RefreshSprite() { applyLook(EnemyKinds::lookOf(WaitingType), std::nullopt); }

void EnemyWaitingController::measureDistances() {
    distanceUp_ = freeStretch(engine::Vector2::up());
    distanceDown_ = freeStretch(engine::Vector2::down());
    distanceRight_ = freeStretch(engine::Vector2::right());
    distanceLeft_ = freeStretch(engine::Vector2::left());
}

float EnemyWaitingController::freeStretch(engine::Vector2 direction) const {
    const SideProbeResult hit =
        Probes::side(world(), Probes::tileCentre(position()), direction, MovementManager::movementColliderMask());
    return hit.distance - halfTile;
}

void EnemyWaitingController::fixedUpdate() {
    if (isMovingAnimationStarted_) return;
    elapsed_ += world().clock().deltaTime();
    if (elapsed_ < scanSeconds) return;
    elapsed_ = std::fmod(elapsed_, scanSeconds);
    scan(engine::Vector2::right(), distanceLeft_, distanceRight_);
    scan(engine::Vector2::up(), distanceDown_, distanceUp_);
}

void EnemyWaitingController::scan(engine::Vector2 axis, float before, float after) {
    const MovementManager* manager = MovementManager::Instance.get();
    if (!manager) {
        report("no MovementManager in the scene; the skeleton sees no one");
        return;
    }
    // From the far edge of the first free tile on one side to the far edge of the last one on the other.
    const engine::Vector2 edge = Probes::tileCentre(position()) - axis * (before + halfTile);
    const float length = before + after + 1.0f;
    const engine::RaycastHit2D hit =
        world().physics().rayCast(edge + axis * scanInset, axis, length - scanInset, manager->WaitingCollider.value);
    if (!hit || !hit.body) return;
    const float distance = hit.distance + scanInset;
    const int n = engine::roundToInt(distance - halfTile - before);
    if (n >= 1) {
        startRoutine(MoveEnnemy(axis, after));
    } else {
        startRoutine(MoveEnnemy(-axis, before));
    }
}

engine::Routine EnemyWaitingController::MoveEnnemy(engine::Vector2 direction, float distance) {
    // A stretch measured as less than nothing (the post inside a collider) is no stretch: never charge backwards.
    distance = std::max(0.0f, distance);
    const engine::Vector2 post = position();
    const engine::Vector2 finalPosition = post + direction * distance;
    isMovingAnimationStarted_ = true;
    chargeDirection_ = direction;
    chargeDistance_ = distance;
    beginStage(chargeStage);
    setTrigger(isRunningTrigger);
    for (float tilesLeft = distance; tilesLeft > 0.0f; tilesLeft -= 1.0f) {
        co_await glide(startStep(direction), GlideTiming::of(speed_));
        co_await engine::nextFrame();
    }
    gameObject().setPosition(finalPosition);
    setTrigger(isDeadTrigger);
    beginStage(farEndStage);
    co_await engine::waitSeconds(farEndSeconds);
    gameObject().setPosition(post);
    setTrigger(isDeadTrigger);
    beginStage(backOnPostStage);
    co_await engine::waitSeconds(backOnPostSeconds);
    beginStage(0);
    isMovingAnimationStarted_ = false;
}

void EnemyWaitingController::addBoardState(engine::BoardHash& hash) const {
    EnemyController::addBoardState(hash);
    // In physics steps since the last scan: the sum of single-precision steps creeps by a few ten-millionths of
    // a second a scan, which moves a scan to another step only after hours of play.
    hash.add(static_cast<int>(std::lround(elapsed_ / engine::Clock::fixedDeltaTime)));
    if (stage() == chargeStage) {
        hash.add(chargeDirection_);
        hash.add(chargeDistance_);
    }
}

}  // namespace sixrealms
