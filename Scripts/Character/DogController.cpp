// DogController.cpp: a dog's chain steps, its owner connection and the scripted paths on and off tunnels.
#include "Scripts/Character/DogController.hpp"

#include <vector>

#include "Scripts/Extensions/TileMove.hpp"
#include "Scripts/Items/DogTunnelController.hpp"
#include "Scripts/Player/PlayerController.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/view/Animator.hpp"
#include "engine/view/SpriteRenderer.hpp"

namespace sixrealms {

namespace {

// Moves a dog one tile at a time, either in answer to its owner's events or by a tunnel's script.
// ConnectFollower subscribes the dog to the owner, and each StartFollow then sends it to the place
// of a chain neighbour, but only while State is Follow. The scripts are built from step and
// faceTunnel, and the two that bring a dog into a chain set Follow as their last act. All these
// moves and waits are paced by moveTime.
constexpr std::string_view isMoving = "IsMoving";
constexpr std::string_view isTurning = "IsTurning";
constexpr std::string_view isEnemy = "IsEnemy";
// Counts from zero, so 1 is the second box collider found in the dog's tree; reordering the
// colliders changes which one is picked.
constexpr std::size_t deathTouchColliderPlace = 1;

}  // namespace

void DogController::awake() {
    if (!AnimationControl) AnimationControl = gameObject().getComponentInChildren<engine::Animator>(true);
    spriteRenderer_ = gameObject().getComponentInChildren<engine::SpriteRenderer>(true);
    if (!DeathTouchBoxCollider) {
        const std::vector<engine::BoxCollider*> colliders = gameObject().getComponentsInChildren<engine::BoxCollider>(true);
        // With fewer than two colliders the reference stays empty, and addBoardState then records
        // the touch as off.
        if (colliders.size() > deathTouchColliderPlace) DeathTouchBoxCollider = colliders[deathTouchColliderPlace];
    }
}

void DogController::start() {
    setAnimationBool(isEnemy, false);
    InitialParent = gameObject().parent();
}

// --- the owner -----------------------------------------------------------------------------------------------

void DogController::ConnectFollower(engine::InterfaceRef<IFollower> follower) {
    // A former owner is not unsubscribed here, so DisconnectFollower has to come first when a dog
    // changes hands. An empty reference is stored too, with nothing to subscribe to.
    Follower = follower;
    if (IFollower* owner = follower.get()) {
        owner->StartFollow.subscribe(this, &DogController::Follower_StartFollow);
        owner->EndFollow.subscribe(this, &DogController::Follower_EndFollow);
    }
}

void DogController::DisconnectFollower(engine::InterfaceRef<IFollower> follower) {
    // The parameter is a copy, so a caller may pass the dog's own Follower and it survives this
    // reset. It must be the owner that was connected, as the events are dropped from that one.
    Follower.reset();
    if (IFollower* owner = follower.get()) {
        owner->StartFollow.unsubscribe(this, &DogController::Follower_StartFollow);
        owner->EndFollow.unsubscribe(this, &DogController::Follower_EndFollow);
    }
}

void DogController::Follower_StartFollow(engine::Object* /*sender*/, const MoveEventArgs& e) {
    // A dog can be connected while a tunnel script still moves it; this test keeps the owner's
    // steps from starting a second move.
    if (State != DogControllerState::Follow) return;
    // Read now, before any piece of the chain has moved: the whole chain shifts by one link.
    const engine::GameObject* target = e.GoBack ? Previous.get() : Next.get();
    // With the owner at x 4 and dogs at 3 and 2, a forward step sends them to 4 and 3. An empty
    // neighbour means no move.
    if (target) MoveToPosition(target->position().xy());
}

// The walking flag is cleared here because move() ends only the turning flag itself.
void DogController::Follower_EndFollow(engine::Object* /*sender*/) { setAnimationBool(isMoving, false); }

// The cast of an empty owner gives null, so a dog without an owner counts as not the hero's.
bool DogController::ownerIsHero() const { return dynamic_cast<PlayerController*>(Follower.component()) != nullptr; }

// --- moves ---------------------------------------------------------------------------------------------------

void DogController::MoveToPosition(engine::Vector2 endPos) { play(move(endPos)); }

void DogController::addBoardState(engine::BoardHash& hash) const {
    hash.add(static_cast<int>(State));
    hash.add(moveTime);
    addPieceRef(hash, DogTunnel ? &DogTunnel->gameObject() : nullptr);
    addPieceRef(hash, Next.get());
    addPieceRef(hash, Previous.get());
    const engine::Component* owner = Follower.component();
    addPieceRef(hash, owner ? &owner->gameObject() : nullptr);
    // A missing renderer hashes like an unflipped one, and a missing collider like a disabled one.
    const engine::SpriteRenderer* drawn = spriteRenderer_.get();
    hash.add(drawn != nullptr && drawn->flipX);
    const engine::BoxCollider* touch = DeathTouchBoxCollider.get();
    hash.add(touch != nullptr && touch->enabled());
}

engine::Routine DogController::move(engine::Vector2 endPos) {
    engine::SpriteRenderer* drawn = spriteRenderer_.get();
    const std::optional<bool> flip = TileMove::turnFor(endPos.x - gameObject().position().x, drawn && drawn->flipX);
    setAnimationBool(flip ? isTurning : isMoving, true);
    // The old facing stays during the glide and flips afterwards. The renderer is fetched again
    // then, since the reference may have emptied during the wait.
    co_await TileMove::glide(&gameObject(), TileMove::startStepTo(gameObject(), endPos), GlideTiming::of(moveTime));
    if (flip) {
        if (engine::SpriteRenderer* body = spriteRenderer_.get()) body->flipX = *flip;
        setAnimationBool(isTurning, false);
    }
}

// Moves by an offset and leaves facing and animation flags alone, so a script sets those itself.
engine::Routine DogController::step(engine::Vector2 by) {
    co_await TileMove::glide(&gameObject(), TileMove::startStep(gameObject(), by), GlideTiming::of(moveTime));
}

engine::Routine DogController::faceTunnel() {
    const DogTunnelController* tunnel = DogTunnel.get();
    engine::SpriteRenderer* drawn = spriteRenderer_.get();
    const std::optional<bool> flip =
        tunnel ? TileMove::turnFor(tunnel->Direction.x, drawn && drawn->flipX) : std::nullopt;
    // Without a tunnel or a needed turn this ends at once; otherwise the turn takes one moveTime
    // on the spot.
    if (!flip) co_return;
    setAnimationBool(isTurning, true);
    co_await engine::waitSeconds(moveTime);
    if (engine::SpriteRenderer* body = spriteRenderer_.get()) body->flipX = *flip;
    setAnimationBool(isTurning, false);
}

engine::Routine DogController::MoveToPositionInTunnel(int horizontalCount, int verticalCount,
                                                      float horizontalDirection) {
    setAnimationBool(isMoving, false);
    setAnimationBool(isEnemy, false);
    // With counts 2 and 3 and direction 1, the dog goes (-1,0) twice, (-1,1) once and (0,1) twice,
    // ending 3 left and 3 up.
    for (int i = 0; i < horizontalCount; ++i) co_await step({-horizontalDirection, 0.0f});
    for (int i = 0; i < verticalCount; ++i) {
        co_await step(i == 0 ? engine::Vector2(-horizontalDirection, 1.0f) : engine::Vector2(0.0f, 1.0f));
    }
    co_await faceTunnel();
}

engine::Routine DogController::MoveToPositionOutTunnel(int horizontalCount, int verticalCount,
                                                       float horizontalDirection, int sleepCount) {
    // Reads Follower, so the owner must be connected before this runs.
    setAnimationBool(isEnemy, !ownerIsHero());
    co_await engine::waitSeconds(moveTime);
    // These waits add to the one above: a sleepCount of 2 at 0.15 seconds holds the dog for 0.45
    // seconds.
    for (int i = 0; i < sleepCount; ++i) co_await engine::waitSeconds(moveTime);
    for (int i = 0; i < verticalCount; ++i) {
        // The last step down is the diagonal one, mirroring the climb in, whose first step up is
        // diagonal.
        co_await step(i == verticalCount - 1 ? engine::Vector2(horizontalDirection, -1.0f)
                                             : engine::Vector2(0.0f, -1.0f));
    }
    for (int i = 0; i < horizontalCount; ++i) co_await step({horizontalDirection, 0.0f});
    // Set last, so the owner's steps are ignored until the dog stands in its place.
    State = DogControllerState::Follow;
}

engine::Routine DogController::MoveToPositionNearTunnel(int horizontalCount, float horizontalDirection) {
    setAnimationBool(isEnemy, !ownerIsHero());
    for (int i = 0; i < horizontalCount; ++i) co_await step({horizontalDirection, 0.0f});
    State = DogControllerState::Follow;
}

engine::Routine DogController::MoveToPositionTopTunnel(int verticalCount) {
    // State and the animation flags stay as they were; a count of zero moves nothing.
    for (int i = 0; i < verticalCount; ++i) co_await step({0.0f, 1.0f});
}

engine::Routine DogController::Flip() { co_await faceTunnel(); }

void DogController::setAnimationBool(std::string_view name, bool value) {
    // Without an animator the flag is dropped and the moves still run.
    if (engine::Animator* animation = AnimationControl.get()) animation->setBool(name, value);
}

}  // namespace sixrealms
