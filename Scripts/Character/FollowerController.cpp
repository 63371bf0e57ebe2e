// FollowerController.cpp: the follower's answers to the hero's steps, its moves, turn rule, looks and death.
#include "Scripts/Character/FollowerController.hpp"

#include <algorithm>
#include <optional>

#include "Scripts/Extensions/MarkerLookup.hpp"
#include "Scripts/Extensions/Probes.hpp"
#include "Scripts/Extensions/TileMove.hpp"
#include "Scripts/Extensions/Vector2X.hpp"
#include "Scripts/Items/DirectionSignController.hpp"
#include "Scripts/Player/PlayerController.hpp"
#include "Scripts/Scenes/LevelProgressionX.hpp"
#include "Scripts/Scenes/MovementManager.hpp"
#include "Scripts/Scenes/ResourcesManager.hpp"
#include "engine/localization/LocalizationService.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/Animator.hpp"
#include "engine/view/SpriteRenderer.hpp"

namespace sixrealms {

namespace {

// Steers the follower by its State each time the hero's StartFollow arrives: alone it waits to be
// stepped on, then it rides on the hero's tile, and behind dogs it walks to NextDog or along
// CurrentDirection. start must run first, as it finds the parts, subscribes to the hero and
// gathers the direction signs. UpdateDirection chooses the CurrentDirection that a later go-back
// step uses. CheckDeathtouch marks follower and hero dead together and starts the routine that
// reloads the level.
constexpr std::string_view isMoving = "IsMoving";
constexpr std::string_view isTurning = "IsTurning";
constexpr std::string_view isHitted = "IsHitted";

// Compares exactly, without tolerance, so both positions must hold identical tile values to match.
bool samePosition(engine::Vector2 a, engine::Vector2 b) { return a.x == b.x && a.y == b.y; }

}  // namespace

PlayerController* FollowerController::playerController() const {
    // Gives null when no hero was found, so callers test the result before use.
    return dynamic_cast<PlayerController*>(playerController_.get());
}

void FollowerController::start() {
    InitialParent = gameObject().parent();
    if (!AnimationControl) AnimationControl = gameObject().getComponentInChildren<engine::Animator>(true);
    spriteRenderer_ = gameObject().getComponentInChildren<engine::SpriteRenderer>(true);
    // The first child is taken as the drawn body when the scene sets none, so the order of
    // children matters.
    if (!SpriteTransform) SpriteTransform = gameObject().child(0);
    dialogText_ = gameObject().getComponentInChildren<engine::Text>(true);
    // An empty Player passes without a report; the follower then has no events to answer.
    if (engine::GameObject* hero = Player.get()) playerController_ = hero->getComponent<PlayerController>();
    if (PlayerController* hero = playerController()) {
        hero->StartFollow.subscribe(this, &FollowerController::PlayerController_StartFollow);
        hero->EndFollow.subscribe(this, &FollowerController::PlayerController_EndFollow);
    } else if (Player) {
        report("its Player has no PlayerController; the follower stays where it is");
    }
    // The signs are gathered once here, and signBeside searches this collection at every junction.
    directionSigns_ = MarkerLookup::collectUnderItems<DirectionSignController>(world());
    RefreshSprite();
}

// --- answers to the hero -------------------------------------------------------------------------------------

void FollowerController::PlayerController_StartFollow(engine::Object* /*sender*/, const MoveEventArgs& e) {
    switch (State) {
        case FollowerControllerState::Alone:
            // Done before the test below, so a step that does not pick the follower up still
            // leaves its body at the alone offset.
            PlaceBody(aloneBody);
            // Only the step onto the follower's own tile picks it up; a step beside it does not.
            if (samePosition(e.EndPosition, gameObject().position().xy())) {
                // No move starts on this step, because the follower already stands on the hero's
                // end tile. If it waits at (4,2) and the hero arrives there, they first travel
                // together on the hero's next step.
                State = FollowerControllerState::FollowUser;
                PlaceOnHero();
            }
            break;
        case FollowerControllerState::FollowUser:
            PlaceOnHero();
            // The goal is the hero's own end tile, so the two share a tile while riding.
            MoveToPosition(e.EndPosition);
            break;
        case FollowerControllerState::FollowDogs:
            if (e.GoBack) {
                // On a go-back step the chain moves away from the owner, so the follower picks its
                // own way instead of trailing a dog. A zero CurrentDirection makes its own tile
                // the goal.
                MoveToDirection(CurrentDirection);
            } else if (const engine::GameObject* dog = NextDog.get()) {
                // The dog's place is read as the event arrives, so the goal is where the dog
                // stands now and not where it is heading.
                MoveToPosition(dog->position().xy());
            } else {
                report("trails the dogs but has no NextDog; it stays where it is");
            }
            break;
        case FollowerControllerState::WaitDogs:
        case FollowerControllerState::Dead: break;
    }
}

// move() clears only the turning flag, so the walk animation ends with this event.
void FollowerController::PlayerController_EndFollow(engine::Object* /*sender*/) { setAnimationBool(isMoving, false); }

void FollowerController::PlaceOnHero() {
    const PlayerController* hero = playerController();
    // Without a hero or a hero sprite the right-hand side is used.
    const engine::SpriteRenderer* heroSprite = hero ? hero->SpriteDrawer.get() : nullptr;
    // The hero turns at the end of its own step, so the riding side follows one step behind a turn.
    PlaceBody(heroSprite && heroSprite->flipX ? ridingLeftBody : ridingRightBody);
}

void FollowerController::PlaceBody(engine::Vector3 local) {
    // Only the drawn body shifts locally; tile tests and probes read the position of the follower
    // object itself.
    if (engine::GameObject* body = SpriteTransform.get()) body->setLocalPosition(local);
}

// --- tile moves ----------------------------------------------------------------------------------------------

void FollowerController::MoveToPosition(engine::Vector2 endPos) {
    // The horizontal difference decides the turn: going from x 4 to x 3 passes -1.
    startRoutine(move(endPos, endPos.x - gameObject().position().x));
}

void FollowerController::MoveToDirection(engine::Vector2 direction) {
    // The direction is passed on as it is, so the turn depends on it and not on a difference of
    // positions.
    startRoutine(move(gameObject().position().xy() + direction, direction.x));
}

engine::Routine FollowerController::move(engine::Vector2 endPos, float dx) {
    engine::SpriteRenderer* body = spriteRenderer_.get();
    const std::optional<bool> flip = TileMove::turnFor(dx, body != nullptr && body->flipX);
    // A turning move plays the turn only; the new facing shows when it ends.
    setAnimationBool(flip ? isTurning : isMoving, true);
    co_await TileMove::glide(&gameObject(), TileMove::startStepTo(gameObject(), endPos), GlideTiming::fixed(moveTime));
    if (flip) {
        // Fetched again because the renderer reference may have emptied during the glide.
        if (engine::SpriteRenderer* drawn = spriteRenderer_.get()) drawn->flipX = *flip;
        setAnimationBool(isTurning, false);
    }
}

// --- the turn rule -------------------------------------------------------------------------------------------

void FollowerController::UpdateDirection() {
    // Only the two sides across the current direction are probed, not the way ahead. Moving right
    // with just the upper side open gives up, and with both sides closed gives zero. A zero
    // direction matches neither branch and stays zero until something else sets it.
    if (CurrentDirection.x != 0.0f) {
        // The last argument is the line of travel, searched both ways for a sign, so right serves
        // for leftward travel too.
        CurrentDirection = turnAcross(engine::Vector2::up(), engine::Vector2::down(), engine::Vector2::right());
    } else if (CurrentDirection.y != 0.0f) {
        CurrentDirection = turnAcross(engine::Vector2::right(), engine::Vector2::left(), engine::Vector2::up());
    }
}

engine::Vector2 FollowerController::turnAcross(engine::Vector2 first, engine::Vector2 second,
                                               engine::Vector2 axis) const {
    const bool firstOpen = sideOpen(first);
    const bool secondOpen = sideOpen(second);
    // Both open is a junction: only a sign just behind or ahead can choose, and without one the follower stops.
    if (firstOpen && secondOpen) return signBeside(axis).value_or(engine::Vector2::zero());
    if (firstOpen) return first;
    if (secondOpen) return second;
    return engine::Vector2::zero();
}

std::optional<engine::Vector2> FollowerController::signBeside(engine::Vector2 axis) const {
    const engine::Vector2 p = gameObject().position().xy();
    // At (5,2) with axis (1,0) this looks at (4,2) first and then (6,2), and the first sign found
    // wins. Its Direction is returned unchecked, so it need not point to an open side.
    const DirectionSignController* sign = MarkerLookup::at(directionSigns_, p - axis);
    if (!sign) sign = MarkerLookup::at(directionSigns_, p + axis);
    if (!sign) return std::nullopt;
    return sign->Direction;
}

bool FollowerController::sideOpen(engine::Vector2 direction) const {
    // The ray starts from the tile's centre and uses the movement collider mask, so colliders
    // outside that mask do not affect the result.
    const SideProbeResult probe =
        Probes::side(world(), Probes::tileCentre(gameObject().position()), direction,
                     MovementManager::movementColliderMask());
    // A ray that meets nothing counts as closed for the follower: it never walks off into an unwalled void.
    return probe.hit() && probe.clear(openSideDistance);
}

// --- death ---------------------------------------------------------------------------------------------------

void FollowerController::CheckDeathtouch() {
    // The mask of deadly colliders comes from the manager, so without one nothing can kill the
    // follower here.
    const MovementManager* manager = MovementManager::Instance.get();
    if (!manager) return;
    const engine::Vector2 centre = Probes::tileCentre(gameObject().position());
    if (!Probes::deathtouch(world(), centre, manager->Deathtouch)) return;
    // Further touches after the first must not start Hit again, or the closing transition would
    // run more than once.
    if (State == FollowerControllerState::Dead) return;
    State = FollowerControllerState::Dead;
    // The hero dies with the follower, while the Dead state set above makes the follower ignore
    // later StartFollow events.
    if (PlayerController* hero = playerController()) hero->State = PlayerState::Dead;
    startRoutine(Hit());
}

engine::Routine FollowerController::Hit() {
    if (engine::Animator* animation = AnimationControl.get()) animation->setTrigger(isHitted);
    co_await engine::waitSeconds(hitSeconds);
    // Stays empty when there is no hero, and the transition still runs with the empty reference.
    engine::Ref<engine::Animator> closing;
    if (PlayerController* hero = playerController()) closing = hero->interfaceAnimator;
    // The closing transition takes the banner down, plays the interface's "Start" and loads this level again.
    co_await LevelProgressionX::closingTransition(&world(), closing, world().activeSceneName(), std::nullopt);
}

// --- looks ---------------------------------------------------------------------------------------------------

void FollowerController::RefreshSprite() {
    // The order in the tree gives the roles: the first renderer is the body and the second the
    // bubble. This replaces the renderer that start had found.
    const std::vector<engine::SpriteRenderer*> renderers = gameObject().getComponentsInChildren<engine::SpriteRenderer>(true);
    spriteRenderer_ = renderers.empty() ? nullptr : renderers[0];
    dialogSpriteRenderer_ = renderers.size() > 1 ? renderers[1] : nullptr;
    if (engine::SpriteRenderer* bubble = dialogSpriteRenderer_.get()) {
        engine::GameObject& bubbleObject = bubble->gameObject();
        // Hidden until SetDialogSprites decides that there is a line to show.
        bubbleObject.setActive(false);
        if (const ResourcesManager* catalogue = ResourcesManager::Instance.get()) {
            if (const engine::SpriteAsset* sprite = catalogue->GetSprite("speak", IsDialogRight ? "right" : "left")) {
                bubble->sprite = sprite->name;
            }
        }
        // A follower at (10,4,0) gets its bubble at (17,7,9) on the right or (4,7,9) on the left.
        bubbleObject.setPosition(gameObject().position() + (IsDialogRight ? rightBubbleOffset : leftBubbleOffset));
    }
    // Each refresh starts this routine anew, so a repeated call hides the bubble and runs the
    // dialog delay again.
    startRoutine(SetDialogSprites());
}

engine::Routine FollowerController::SetDialogSprites() {
    co_await engine::waitSeconds(dialogDelaySeconds);
    // Read after the delay, so a change to Dialog made in the meantime still counts.
    if (!Dialog) co_return;
    const std::string& sceneName = world().activeSceneName();
    // Only a level scene's name carries a level piece; elsewhere there is no line to show.
    if (DialogLocalizationKeyWithMapID && !LevelProgressionX::hasSceneLevel(sceneName)) co_return;
    // The test above keeps a key from ending in a bare "_"; a level piece of "07" appends "_07".
    const std::string key = dialogKeyIn(sceneName);
    engine::SpriteRenderer* bubble = dialogSpriteRenderer_.get();
    if (!bubble) {
        report("has Dialog set but no second SpriteRenderer for the bubble; no line is shown");
        co_return;
    }
    bubble->gameObject().setActive(true);
    engine::Text* label = dialogText_.get();
    engine::LocalizationService* texts = world().services().localization.get();
    // Without the localization service the key itself is shown, and without a label the bubble
    // appears with no text set.
    if (label) label->setText(texts ? texts->getLocalizedString(engine::enumName(DialogLocalizationTable), key) : key);
    // Without the time limit this routine leaves the bubble up.
    if (!DialogTimeLimit) co_return;
    co_await engine::waitSeconds(dialogTimeLimitSeconds);
    if (engine::SpriteRenderer* shown = dialogSpriteRenderer_.get()) shown->gameObject().setActive(false);
}

void FollowerController::triggerEnter(engine::BoxCollider& /*other*/) {
    // The other collider is not examined, so the look changes whatever the follower touches.
    const ResourcesManager* catalogue = ResourcesManager::Instance.get();
    engine::SpriteRenderer* body = spriteRenderer_.get();
    if (!catalogue || !body) return;
    // A look the catalogue lacks keeps the one shown: the follower never vanishes on a contact.
    if (const engine::SpriteAsset* sprite = catalogue->GetSprite("", "jump", 1)) body->sprite = sprite->name;
}

// Leaving a contact does not restore the earlier look; the sprite set by triggerEnter stays.
void FollowerController::triggerExit(engine::BoxCollider& /*other*/) {}

void FollowerController::setAnimationBool(std::string_view name, bool value) {
    if (engine::Animator* animation = AnimationControl.get()) animation->setBool(name, value);
}

void FollowerController::report(const std::string& message) {
    // The object's path in the message tells which follower in the scene is set up wrongly.
    reported_("FollowerController on \"" + gameObject().path() + "\" " + message);
}

}  // namespace sixrealms
