// PlayerController.cpp: how the hero decides each physics step, moves tile by tile, dies and restarts the level.
#include "Scripts/Player/PlayerController.hpp"

#include <algorithm>
#include <string>

#include "Scripts/Character/DogController.hpp"
#include "Scripts/Character/FollowerController.hpp"
#include "Scripts/Enemies/IDirectionsManager.hpp"
#include "Scripts/Enemies/KingController.hpp"
#include "Scripts/Enemies/QueenController.hpp"
#include "Scripts/Extensions/Layers.hpp"
#include "Scripts/Extensions/MarkerLookup.hpp"
#include "Scripts/Extensions/Probes.hpp"
#include "Scripts/Extensions/TileMove.hpp"
#include "Scripts/Items/PlayerWallController.hpp"
#include "Scripts/Items/RailwayContact.hpp"
#include "Scripts/Items/RailwayController.hpp"
#include "Scripts/Scenes/GamepadController.hpp"
#include "Scripts/Scenes/LevelProgressionX.hpp"
#include "Scripts/Scenes/MovementManager.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/scene/World.hpp"

namespace sixrealms {

namespace {

constexpr std::string_view kingTag = "King";
constexpr std::string_view queenTag = "Queen";
constexpr std::string_view dogNamePrefix = "Dog";
// This is compared with a squared length, so a vector shorter than 0.00001 counts as zero.
constexpr float directionEpsilonSquared = 1e-10f;
// Tiles are one unit wide, so half a unit from a tile's centre along the swipe lies on its edge.
constexpr float halfTile = 0.5f;

// Animation parameters of the hero's controller.
constexpr std::string_view isMoving = "IsMoving";
constexpr std::string_view isTurning = "IsTurning";
constexpr std::string_view isRailwayStarting = "IsRailwayStarting";
constexpr std::string_view isRailwayEnding = "IsRailwayEnding";
constexpr std::string_view isHitted = "IsHitted";

bool isZero(engine::Vector2 v) { return v.sqrLength() < directionEpsilonSquared; }

// The comparison is exact, with no tolerance: two positions match only when both coordinates are
// equal to the last bit.
bool sameTile(engine::Vector2 a, engine::Vector2 b) { return a.x == b.x && a.y == b.y; }

/// The component of a vector along the swipe's axis: x for a horizontal swipe, y for a vertical one.
float alongSwipeAxis(engine::Vector2 v, engine::Vector2 swipe) { return swipe.x != 0.0f ? v.x : v.y; }

}  // namespace

// --- creation --------------------------------------------------------------------------------------------------

void PlayerController::awake() {
    // The wait clock starts at creation, so the first pause can be recorded only once more than
    // waitRecordMilliseconds have passed since then.
    directionZeroTime_ = now();
    findPad();
    findLooks();
    findBoardItems();
    findRoyals();
}

void PlayerController::start() { InitialParent = gameObject().parent(); }

// Without a pad object gamepad_ stays empty. The pad questions then answer "no direction" and "not
// pressed", and LoadingScene ends in Dead instead of Avaiable.
void PlayerController::findPad() {
    const engine::GameObject* pad = world().findWithTag(GamepadController::padTag);
    gamepad_ = pad ? pad->getComponent<GamepadController>() : nullptr;
}

void PlayerController::findLooks() {
    SpriteDrawer = gameObject().getComponentInChildren<engine::SpriteRenderer>();
    AnimationControl = gameObject().getComponentInChildren<engine::Animator>();
}

// Both lists are gathered once, at creation. A railway or wall that appears later is not in them,
// and an empty list lets the refusal checks answer without any lookup.
void PlayerController::findBoardItems() {
    railways_ = MarkerLookup::collectUnderItems<RailwayController>(world());
    playerWalls_ = MarkerLookup::collectUnderItems<PlayerWallController>(world());
}

// One tagged object is enough to create the list, even if it carries no controller; savingRoyal
// then walks an empty list and finds nobody. A king's controller may sit on a child, a queen's
// must be on the tagged object itself.
void PlayerController::findRoyals() {
    const std::vector<engine::GameObject*> kings = world().findAllWithTag(kingTag);
    if (!kings.empty()) {
        directionsManagers_.emplace();
        for (const engine::GameObject* king : kings) {
            if (KingController* c = king->getComponentInChildren<KingController>()) directionsManagers_->emplace_back(c);
        }
    }
    // Queens record in place of kings: a level with both lets only the queens save.
    const std::vector<engine::GameObject*> queens = world().findAllWithTag(queenTag);
    if (!queens.empty()) {
        // Calling emplace on a filled optional destroys the old vector first, and that is what
        // drops the kings.
        directionsManagers_.emplace();
        for (const engine::GameObject* queen : queens) {
            if (QueenController* c = queen->getComponent<QueenController>()) directionsManagers_->emplace_back(c);
        }
    }
}

GamepadController* PlayerController::gamepad() const { return gamepad_.get(); }

// --- the per-step decision ---------------------------------------------------------------------------------

void PlayerController::fixedUpdate() {
    // Death touches are felt from here only in Locked, Avaiable and Car. In Win, Dead and Waiting
    // the step does nothing, so whoever sets one of these must also end it if the hero is to move
    // again.
    switch (State) {
        case PlayerState::Loading: decideWhileLoading(); break;
        case PlayerState::Locked: decideWhileLocked(); break;
        case PlayerState::Avaiable: decideFromPad(); break;
        case PlayerState::Car: decideCarStep(); break;
        case PlayerState::Win:
        case PlayerState::Dead:
        case PlayerState::Waiting: break;
    }
}

void PlayerController::decideWhileLoading() {
    // State stays Loading for the whole pause, so this runs on many steps. LoadingScene raises
    // isLoading_ before its first wait and nothing lowers it, which keeps the routine to a single
    // start.
    if (!isLoading_) startRoutine(LoadingScene());
}

void PlayerController::decideWhileLocked() {
    runDeathChecks(true);
    // State is read again because the death checks on the line above may have changed it to Dead.
    // On rails the notice is held back, since there the hero travels without the pad being
    // pressed.
    if (State == PlayerState::Locked && !padPointerDown() && !isInRailwayCollision_) stopNotice();
}

// The car decision passes false, so during a ride the follower's own death check is not called
// from here.
void PlayerController::runDeathChecks(bool withFollower) {
    CheckDeathtouch();
    if (!withFollower) return;
    if (FollowerController* follower = followerController.get()) follower->CheckDeathtouch();
}

void PlayerController::decideFromPad() {
    runDeathChecks(true);
    // A death found just above must end the decision here; otherwise a move could start and set
    // Locked over Dead.
    if (State != PlayerState::Avaiable) return;
    if (!padPointerDown()) {
        waitRecord();
        stopNotice();
        return;
    }
    // A car step leaves its own duration behind, for example 0.075 after a fast railway, so the
    // walking time is restored before each pad move.
    moveTime_ = playerMoveTime;
    // The test is for presence, not truth: a stored false blocks the pad as well. The hero takes
    // swipes again once onTriggerExit empties the value.
    if (isOverMovementJumper_.has_value()) return;  // a jumper move is still being resolved
    const engine::Vector2 direction = padDirection();
    if (isZero(direction) || MovementManager::isParentInMotion(gameObject())) {
        waitRecord();
        return;
    }
    // This has to come before the probes are judged, because isPreviousDog and isSecondDog compare
    // against the two references it refreshes.
    if (!refreshChainNeighbours()) return;
    const ForwardProbeResult ahead =
        Probes::forward(world(), Probes::tileCentre(position()), direction, forwardProbeLength,
                        MovementManager::movementColliderMask());
    // The hero may walk into its own first dog: that dog moves on at the same time.
    if (ahead.open() || isPreviousDog(ahead.gameObject())) {
        stepForward(direction);
    } else {
        trySideStep(direction);
    }
}

// The search follows links, not list order. If dog A has the hero as its Next, PreviousDog becomes
// A and SecondDog becomes A's Previous, wherever A stands in Dogs. On false the two references
// keep their old values, so the caller must not go on.
bool PlayerController::refreshChainNeighbours() {
    if (Dogs.empty()) {
        // A chain that is gone leaves no dog behind to walk into.
        PreviousDog.reset();
        SecondDog.reset();
        return true;
    }
    const engine::GameObject* hero = &gameObject();
    for (const engine::Ref<engine::GameObject>& ref : Dogs) {
        engine::GameObject* dog = ref.get();
        const DogController* chain = dog ? dog->getComponent<DogController>() : nullptr;
        if (chain && chain->Next.get() == hero) {
            PreviousDog = dog;
            SecondDog = chain->Previous;
            return true;
        }
    }
    report("the hero has dogs but none of them has the hero as its Next; the step is skipped");
    return false;
}

void PlayerController::stepForward(engine::Vector2 direction) {
    const std::optional<bool> railwayRefuses = railwayRefusesStep(direction);
    // This asks whether there is an answer at all, not whether the answer is yes. No answer drops
    // the step without a record, a move or a new CurrentDirection, while a refusal still spends
    // the turn through blockedSwipe.
    if (!railwayRefuses) return;
    const bool refused = *railwayRefuses || wallRefusesStep(direction);
    CurrentDirection = direction;
    if (refused) {
        blockedSwipe(direction);
    } else {
        startMove(direction);
    }
}

// Walks round an obstacle in two tiles. At (2, 3) with a swipe of (1, 0) and the upper side clear,
// the side step is (0, 1): the hero goes to (2, 4) and then to (3, 4).
void PlayerController::trySideStep(engine::Vector2 direction) {
    const std::optional<engine::Vector2> side = firstClearSide(direction);
    if (!side) {
        setAnimationBool(isMoving, false);
        blockedSwipe(direction);
        return;
    }
    CurrentDirection = direction;
    // startMove chooses between the straight and the two-tile routine by this field, so it must be
    // set before that call. Each exit that does not move has to empty it again, or the next
    // straight step would be walked as a detour.
    currentDecal_ = *side;
    const std::optional<bool> railwayRefuses = railwayRefusesSideStep(direction, *side);
    if (!railwayRefuses) {
        currentDecal_.reset();
        return;
    }
    if (*railwayRefuses || wallRefusesSideStep(direction, *side)) {
        currentDecal_.reset();
        blockedSwipe(direction);
        return;
    }
    startMove(direction);
}

std::optional<engine::Vector2> PlayerController::firstClearSide(engine::Vector2 direction) {
    // Up before down for a horizontal swipe, right before left for a vertical one.
    const bool horizontal = direction.x != 0.0f;
    // Only colliders decide which side is chosen. Railways and player walls are asked afterwards
    // about that one side, and their refusal blocks the swipe without trying the other.
    const engine::Vector2 first = horizontal ? engine::Vector2::up() : engine::Vector2::right();
    const engine::Vector2 second = horizontal ? engine::Vector2::down() : engine::Vector2::left();
    for (const engine::Vector2 side : {first, second}) {
        if (sideIsClear(direction, side)) return side;
    }
    return std::nullopt;
}

bool PlayerController::sideIsClear(engine::Vector2 direction, engine::Vector2 side) {
    const engine::Vector2 centre = Probes::tileCentre(position());
    // The ray starts in the middle of the hero's tile. A collider filling the neighbouring tile
    // begins 0.5 away, which is within 0.9 and blocks; one filling the tile after that begins at
    // 1.5 and does not count.
    const SideProbeResult beside = Probes::side(world(), centre, side, MovementManager::movementColliderMask());
    if (!beside.clear(sideClearDistance) && !isPreviousDog(beside.gameObject())) return false;
    // From the edge of the hero's tile towards the swipe, shifted one tile aside: is the diagonal tile free?
    const engine::Vector2 edge = centre + direction * halfTile;
    // For a hero centred on (0, 0), swipe (1, 0) and side (0, 1), the ray starts at (0.5, 1) and
    // runs right. A collider filling the diagonal tile begins at the origin of the ray, one
    // filling the next tile begins 1 away and is beyond 0.9.
    const SideProbeResult diagonal =
        Probes::side(world(), edge + side, direction, MovementManager::movementColliderMask());
    // The second dog may stand on the diagonal tile just as the first may stand beside the hero,
    // so neither blocks the way.
    return diagonal.clear(sideClearDistance) || isSecondDog(diagonal.gameObject());
}

// Only the first authorised direction counts, and only a head-on one refuses. For a swipe of (1,
// 0), a first direction of (-1, 0) refuses, while (1, 0) and (0, 1) let the hero on.
std::optional<bool> PlayerController::railwayRefusesStep(engine::Vector2 direction) {
    if (railways_.empty()) return false;
    const RailwayController* railway = MarkerLookup::at(railways_, position() + direction);
    if (!railway) return false;
    // Taking front() of an empty vector is undefined, so this check must stay ahead of it.
    if (railway->Autorizations.empty()) {
        report("a railway in the hero's way has no Autorizations; the step is skipped");
        return std::nullopt;
    }
    const engine::Vector2 first = railway->Autorizations.front();
    // The test on direction.x matters: for a vertical swipe both x values may be 0, and 0 equals
    // -0, so without it a vertical railway would refuse every vertical swipe.
    if (direction.x != 0.0f && first.x == -direction.x) return true;
    return direction.y != 0.0f && first.y == -direction.y;
}

std::optional<bool> PlayerController::railwayRefusesSideStep(engine::Vector2 direction, engine::Vector2 side) {
    if (railways_.empty()) return false;
    const RailwayController* beside = MarkerLookup::at(railways_, position() + side);
    const RailwayController* diagonal = MarkerLookup::at(railways_, position() + side + direction);
    // Both tiles are checked before either front() is read, so one railway without directions
    // cancels the whole detour even if the other would have allowed it.
    for (const RailwayController* railway : {beside, diagonal}) {
        if (railway && railway->Autorizations.empty()) {
            report("a railway beside the hero has no Autorizations; the step is skipped");
            return std::nullopt;
        }
    }
    // A railway beside that runs across the swipe, or a diagonal one that runs against it, refuses the step.
    if (beside && alongSwipeAxis(beside->Autorizations.front(), direction) == 0.0f) return true;
    // The second argument pair gives the swipe's own component. For a swipe of (-1, 0) the right
    // side is 1, so a diagonal railway that starts with (1, 0) refuses and one that starts with
    // (-1, 0) does not.
    return diagonal &&
           alongSwipeAxis(diagonal->Autorizations.front(), direction) == -alongSwipeAxis(direction, direction);
}

// A player wall refuses from whichever direction the hero comes; only its tile matters.
bool PlayerController::wallRefusesStep(engine::Vector2 direction) const {
    return !playerWalls_.empty() && MarkerLookup::at(playerWalls_, position() + direction) != nullptr;
}

bool PlayerController::wallRefusesSideStep(engine::Vector2 direction, engine::Vector2 side) const {
    if (playerWalls_.empty()) return false;
    // The detour crosses both tiles, so a wall on either one is enough to refuse it.
    return MarkerLookup::at(playerWalls_, position() + side) != nullptr ||
           MarkerLookup::at(playerWalls_, position() + side + direction) != nullptr;
}

void PlayerController::startMove(engine::Vector2 direction) {
    // With a follower the royals record nothing: the follower's answer decides whether the hero moves at all.
    if (followerController) {
        if (currentDecal_) {
            startRoutine(MovePlayerAndFollower(CurrentDirection, *currentDecal_));
        } else {
            startRoutine(MovePlayerAndFollower(CurrentDirection));
        }
        return;
    }
    if (currentDecal_) {
        // A detour takes two tile steps and so leaves two entries, in walking order: for side (0,
        // 1) and swipe (1, 0) the royal receives (0, 1) and then (1, 0).
        record(*currentDecal_);
        record(direction);
        startRoutine(MovePlayer(CurrentDirection, *currentDecal_));
    } else {
        record(direction);
        startRoutine(MovePlayer(CurrentDirection));
    }
}

void PlayerController::blockedSwipe(engine::Vector2 direction) {
    // The turn is spent on the spot, so the pieces that move on the hero's turn still take theirs.
    record(direction);
    // The royal has been given the swipe, but the hero gets a zero step. It still passes through
    // Locked and raises StartMove with a zero direction, and the next swipe is read only after
    // handBackState.
    startRoutine(MovePlayer(engine::Vector2::zero()));
    EndFollow.raise(this);
}

// Runs on each physics step in which the pad is released, not once per stop, so listeners of
// EndMove and EndFollow receive them repeatedly while the hero stands.
void PlayerController::stopNotice() {
    setAnimationBool(isMoving, false);
    EndMove.raise(this);
    EndFollow.raise(this);
}

// --- the car decision --------------------------------------------------------------------------------------

void PlayerController::decideCarStep() {
    runDeathChecks(false);
    if (State != PlayerState::Car) return;
    const std::optional<engine::Vector2> direction = carDirection();
    // State remains Car when there is no direction, so the same question is asked again on the
    // next physics step.
    if (!direction) return;
    CurrentDirection = *direction;
    // The recording takes what the pad asked for, which may be zero or differ from the way the car
    // goes. The call must follow carDirection, which has already made sure that CurrentRailway is
    // set; the method dereferences it unchecked.
    timeAndRecordCarStep(padDirection());
    startRoutine(MovePlayerWithCar(CurrentDirection));
}

// The order of preference is swipe, then last heading, then first direction. With (1, 0) and (0,
// 1) allowed and a swipe of (0, -1), a car that was heading (0, 1) goes on that way, and one that
// was heading (-1, 0) leaves by (1, 0).
std::optional<engine::Vector2> PlayerController::carDirection() {
    const RailwayController* railway = CurrentRailway.get();
    if (!railway) {
        report("the hero rides a car but touches no railway; the car waits");
        return std::nullopt;
    }
    const std::vector<engine::Vector2>& allowed = railway->Autorizations;
    if (allowed.empty()) {
        report("the hero's railway has no Autorizations; the car waits");
        return std::nullopt;
    }
    const engine::Vector2 pad = padDirection();
    const auto asked = std::find(allowed.begin(), allowed.end(), pad);
    // An idle pad reads as zero and would match a zero entry in the list, so a zero match is not
    // taken as a swipe.
    if (asked != allowed.end() && !isZero(*asked)) return *asked;
    // Without a usable swipe the car keeps its heading, else leaves by the tile's first direction.
    if (std::find(allowed.begin(), allowed.end(), previousDirection_) != allowed.end() && !isZero(previousDirection_)) {
        return previousDirection_;
    }
    return allowed.front();
}

void PlayerController::timeAndRecordCarStep(engine::Vector2 pad) {
    // A slow car step lasts two hero turns, a normal one one; a fast one is too quick to count.
    switch (CurrentRailway->Speed) {
        // Nothing is recorded here, so a ride over fast tiles leaves no trace in the royal's list.
        case RailwaySpeed::fast: moveTime_ = fastRailwayMoveTime; break;
        case RailwaySpeed::normal:
            moveTime_ = normalRailwayMoveTime;
            record(pad);
            break;
        case RailwaySpeed::slow:
            moveTime_ = slowRailwayMoveTime;
            record(pad);
            record(pad);
            break;
    }
}

// --- recording for the saving royal ------------------------------------------------------------------------

IDirectionsManager* PlayerController::savingRoyal() const {
    if (!directionsManagers_) return nullptr;
    // References that have gone empty are passed over. The first royal found saving wins, so if
    // two save at once only the earlier one in the list receives the entries.
    for (const engine::InterfaceRef<IDirectionsManager>& ref : *directionsManagers_) {
        IDirectionsManager* royal = ref.get();
        if (royal && royal->IsSaving) return royal;
    }
    return nullptr;
}

// The result tells whether a royal took the entry; waitRecord relies on it, while the moves ignore
// it.
bool PlayerController::record(engine::Vector2 vector) {
    IDirectionsManager* royal = savingRoyal();
    if (!royal) return false;
    royal->Directions.push_back(vector);
    return true;
}

void PlayerController::waitRecord() {
    const std::int64_t current = now();
    // The limit itself is not enough: with the last pause at 1000, a call at 1150 returns and one
    // at 1151 records.
    if (current - directionZeroTime_ <= waitRecordMilliseconds) return;
    // The clock advances only when a royal took the pause. While nobody saves it grows old, so a
    // royal that starts saving can be given a pause on the next waiting step. Entries made by
    // moves do not touch it.
    if (record(engine::Vector2::zero())) directionZeroTime_ = current;
}

// --- death -------------------------------------------------------------------------------------------------

void PlayerController::CheckDeathtouch() {
    const MovementManager* manager = MovementManager::Instance.get();
    if (!manager) {
        report("no MovementManager in the scene; the hero cannot feel death touches");
        return;
    }
    if (!Probes::deathtouch(world(), Probes::tileCentre(position()), manager->Deathtouch)) return;
    // Once the hero is dead, further touches must not start Hit again. State is changed before the
    // routine starts, so the guard already holds on the next call.
    if (State == PlayerState::Dead) return;
    State = PlayerState::Dead;
    startRoutine(Hit());
}

engine::Routine PlayerController::Hit() {
    fireAnimationTrigger(isHitted);
    co_await engine::waitSeconds(hitSeconds);
    // A missing animator is only reported; the restart goes ahead with the empty reference.
    if (!interfaceAnimator) report("no interfaceAnimator set; the level restarts without closing");
    // The level's closing transition, back into this level. The follower's own death in the same step asks too;
    // the engine keeps one load per frame.
    co_await LevelProgressionX::closingTransition(&world(), interfaceAnimator, world().activeSceneName(),
                                                  std::nullopt);
}

engine::Routine PlayerController::LoadingScene() {
    // A hero that starts right of x = 0 faces left, towards the middle of the board.
    setFacesLeft(position().x > 0.0f);
    // Must be set before the wait, since decideWhileLoading runs again on the following steps and
    // looks at it.
    isLoading_ = true;
    co_await engine::waitSeconds(loadingSeconds);
    // A hero without a pad becomes Dead directly, without Hit, so no restart follows.
    State = gamepad_ ? PlayerState::Avaiable : PlayerState::Dead;
}

// --- the timed moves ---------------------------------------------------------------------------------------

engine::Routine PlayerController::MovePlayer(engine::Vector2 direction) {
    State = PlayerState::Locked;
    const std::optional<bool> flipX = faceAtMoveStart(direction.x > 0.0f, direction.x < 0.0f);
    // Fills step_, which both the event below and glide read, so it has to come before them.
    prepareStep(direction);
    raiseStartMove(direction, step_.start, step_.end, flipX);
    co_await glide();
    // The sprite is flipped only after the glide: the turn animation plays during the step and the
    // new facing applies from its end.
    applyFacing(flipX, true);
    // Triggers touched during the glide may have set this. An empty value and a stored false both
    // fail the comparison, so only a fresh contact adds a second tile in the same direction.
    if (isOverMovementJumper_ == true) {
        record(direction);
        setAnimationBool(isMoving, true);
        // Set to false rather than emptied: the value stays present, so the pad is held and a
        // MovementJumper contact cannot ask for another tile until onTriggerExit clears it.
        isOverMovementJumper_ = false;
        prepareStep(direction);
        raiseStartMove(direction, step_.start, step_.end, flipX);
        co_await glide();
    }
    handBackState(true);
}

engine::Routine PlayerController::MovePlayer(engine::Vector2 direction, engine::Vector2 decal) {
    State = PlayerState::Locked;
    // The detour has one horizontal part, either the swipe or the side step, and it decides the
    // facing: swiping up while going round by the left faces left.
    const std::optional<bool> flipX =
        faceAtMoveStart(direction.x > 0.0f || decal.x > 0.0f, direction.x < 0.0f || decal.x < 0.0f);
    prepareStep(decal);
    // Both tile steps carry the swipe, not the way round the obstacle.
    raiseStartMove(direction, step_.start, step_.start + decal, flipX);
    co_await glide();
    // Tests whether there is a turn at all. A turn to the right holds false and must enter here
    // too.
    if (flipX) {
        applyFacing(flipX, true);
        // When the move began with a turn, faceAtMoveStart fired only the turn trigger, so the
        // walking animation is switched on here for the second tile.
        setAnimationBool(isMoving, true);
    }
    prepareStep(direction);
    // The facing change was already announced with the first tile, so the second one carries none.
    raiseStartMove(direction, step_.start, step_.end, std::nullopt);
    co_await glide();
    currentDecal_.reset();
    handBackState(true);
}

engine::Routine PlayerController::MovePlayerAndFollower(engine::Vector2 direction) {
    State = PlayerState::Locked;
    const std::optional<bool> flipX = faceAtMoveStart(direction.x > 0.0f, direction.x < 0.0f);
    prepareStep(direction);
    bool goBack = false;
    // CheckIfFollowerGoBack compares the first dog's tile with step_.end, so the step must be
    // prepared before it is asked.
    if (followerTrailsDogs()) goBack = CheckIfFollowerGoBack();
    // A follower with a zero direction has nowhere to go and holds the hero back as well:
    // EndFollow is raised without a StartFollow and the turn ends before any glide.
    if (followerCannotMove()) {
        EndFollow.raise(this);
        handBackState(false);
        co_return;
    }
    raiseStartFollow(direction, goBack);
    co_await glide();
    applyFacing(flipX, true);
    if (isOverMovementJumper_ == true) {
        setAnimationBool(isMoving, true);
        isOverMovementJumper_ = false;
        prepareStep(direction);
        // The extra tile repeats the earlier goBack answer; the follower is not asked again.
        raiseStartFollow(direction, goBack);
        co_await glide();
    }
    handBackState(false);
}

engine::Routine PlayerController::MovePlayerAndFollower(engine::Vector2 direction, engine::Vector2 decal) {
    State = PlayerState::Locked;
    const std::optional<bool> flipX =
        faceAtMoveStart(direction.x > 0.0f || decal.x > 0.0f, direction.x < 0.0f || decal.x < 0.0f);
    bool goBack = false;
    bool stopped = false;
    prepareStep(decal);
    if (followerTrailsDogs()) goBack = CheckIfFollowerGoBack();
    if (followerCannotMove()) {
        EndFollow.raise(this);
        stopped = true;
    } else {
        raiseStartFollow(direction, goBack);
        co_await glide();
        if (flipX) {
            applyFacing(flipX, true);
            setAnimationBool(isMoving, true);
        }
        prepareStep(direction);
        // After the first tile the hero and the chain stand elsewhere, so the follower is asked
        // again for the second. If it cannot move now, the hero stays on the side tile.
        if (followerTrailsDogs()) goBack = CheckIfFollowerGoBack();
        if (followerCannotMove()) {
            EndFollow.raise(this);
            stopped = true;
        }
    }
    if (!stopped) {
        raiseStartFollow(direction, goBack);
        co_await glide();
    }
    currentDecal_.reset();
    // A dog tunnel may have set Waiting meanwhile; it gives the state back itself.
    handBackState(false);
}

engine::Routine PlayerController::MovePlayerWithCar(engine::Vector2 direction) {
    State = PlayerState::Locked;
    // The starting animation belongs to the first car step only. IsRailway stays true from one
    // step to the next until a step ends off the rails.
    if (!IsRailway) {
        IsRailway = true;
        fireAnimationTrigger(isRailwayStarting);
    }
    const std::optional<bool> flipX = faceForCar(direction);
    prepareStep(direction);
    raiseStartMove(direction, step_.start, step_.end, std::nullopt);
    co_await glide();
    applyFacing(flipX, false);
    // This move does not use handBackState, so it must check for Dead itself before either branch
    // writes State.
    if (State == PlayerState::Dead) co_return;
    if (isInRailwayCollision_) {
        State = PlayerState::Car;
        // Kept for carDirection, which follows this heading on the next tile when the swipe is not
        // usable.
        previousDirection_ = direction;
    } else {
        IsRailway = false;
        fireAnimationTrigger(isRailwayEnding);
        State = PlayerState::Avaiable;
    }
}

engine::Routine PlayerController::glide() {
    // The duration is read each frame, so a car can change it.
    return TileMove::glide(gameObject(), step_, GlideTiming::of(moveTime_));
}

// glide moves along whatever step_ holds, so each tile needs its own call here first.
void PlayerController::prepareStep(engine::Vector2 step) { step_ = TileMove::startStep(gameObject(), step); }

// An empty result means that the hero already faces the right way or the step has no horizontal
// part, and it walks at once. Otherwise the turn animation plays first and the caller must later
// pass the result to applyFacing.
std::optional<bool> PlayerController::faceAtMoveStart(bool rightwards, bool leftwards) {
    const std::optional<bool> turn = TileMove::turnFor(rightwards, leftwards, facesLeft());
    if (turn) {
        fireAnimationTrigger(isTurning);
    } else {
        setAnimationBool(isMoving, true);
    }
    return turn;
}

std::optional<bool> PlayerController::faceForCar(engine::Vector2 direction) const {
    return TileMove::turnFor(direction.x, facesLeft());
}

// The value is true for left and false for right, so "no change" needs the empty state.
void PlayerController::applyFacing(std::optional<bool> flipX, bool withTurnTrigger) {
    if (!flipX) return;
    setFacesLeft(*flipX);
    if (withTurnTrigger) fireAnimationTrigger(isTurning);
}

void PlayerController::handBackState(bool toCarOnRails) {
    // Dead is kept in both cases, Waiting only for moves with a follower. On rails, true leads to
    // Car and false to Avaiable.
    if (State == PlayerState::Dead || (!toCarOnRails && State == PlayerState::Waiting)) return;
    State = toCarOnRails && isInRailwayCollision_ ? PlayerState::Car : PlayerState::Avaiable;
}

bool PlayerController::followerTrailsDogs() const {
    const FollowerController* follower = followerController.get();
    return follower && follower->State == FollowerControllerState::FollowDogs;
}

// A follower that has vanished counts as able to move, so the hero's step is finished rather than
// cut off.
bool PlayerController::followerCannotMove() {
    const FollowerController* follower = followerController.get();
    if (!follower) {
        report("the hero's follower is gone in the middle of a move; the hero moves alone");
        return false;
    }
    return isZero(follower->CurrentDirection);
}

bool PlayerController::CheckIfFollowerGoBack() {
    FollowerController* follower = followerController.get();
    const engine::GameObject* dog = follower ? follower->NextDog.get() : nullptr;
    if (!dog) {
        report("the follower trails the dogs but has no NextDog; it keeps its heading");
        return false;
    }
    const engine::Vector2 followerPosition = follower->gameObject().position().xy();
    const engine::Vector2 dogPosition = dog->position().xy();
    // With the follower at (5, 2) and its dog at (4, 2) the heading is (-1, 0), towards the dog.
    // This stands unless the hero is about to step onto its first dog, in which case it becomes
    // (1, 0) below.
    follower->CurrentDirection = dogPosition - followerPosition;
    const engine::GameObject* firstDog = PreviousDog.get();
    if (!firstDog || !sameTile(firstDog->position().xy(), step_.end)) return false;
    // The hero steps onto its own first dog: the chain reverses and the follower, now in front, walks away.
    follower->CurrentDirection = followerPosition - dogPosition;
    const ForwardProbeResult ahead = Probes::forward(world(), Probes::tileCentre(followerPosition),
                                                     follower->CurrentDirection, forwardProbeLength,
                                                     MovementManager::movementColliderMask());
    if (!ahead.open()) follower->UpdateDirection();
    return true;
}

void PlayerController::raiseStartMove(engine::Vector2 direction, engine::Vector2 start, engine::Vector2 end,
                                      std::optional<bool> flipX) {
    StartMove.raise(this, MoveEventArgs(direction, start, end, false, flipX));
}

void PlayerController::raiseStartFollow(engine::Vector2 direction, bool goBack) {
    StartFollow.raise(this, MoveEventArgs(direction, step_.start, step_.end, goBack, std::nullopt));
}

void PlayerController::RaiseStartFollow(engine::Vector2 direction, engine::Vector2 /*startPosition*/,
                                        engine::Vector2 /*endPosition*/) {
    raiseStartFollow(direction, false);
}

// --- trigger contacts --------------------------------------------------------------------------------------

void PlayerController::onTriggerEnter(engine::BoxCollider& other) {
    engine::GameObject& touched = other.gameObject();
    const int layer = touched.layer();
    // This runs for each contact, whatever its layer. onTriggerExit hands over the same count,
    // flag and reference, so the two calls must stay paired.
    RailwayContact::entered(other, railwayCountCollision_, isInRailwayCollision_, CurrentRailway);
    // The hero's own dogs stand on movement colliders too; they never push it.
    if (layer == layerNumber(Layers::MovementColider) && !touched.name().starts_with(dogNamePrefix)) {
        // A standing hero is pushed one tile along its last direction at once. In other states the
        // contact is only noted, and a running straight move picks it up after its glide.
        if (State == PlayerState::Avaiable) {
            startRoutine(MovePlayer(CurrentDirection));
        } else {
            isOverMovementJumper_ = true;
        }
    }
    // The negation tests for an empty value, so a stored false, which marks the extra tile as
    // already taken, is not turned back into true.
    if (layer == layerNumber(Layers::MovementJumper) && !isOverMovementJumper_) isOverMovementJumper_ = true;
}

void PlayerController::onTriggerExit(engine::BoxCollider& other) {
    RailwayContact::exited(other, railwayCountCollision_, isInRailwayCollision_, CurrentRailway, previousDirection_);
    // Leaving a trigger empties the value whatever the layer, and with that decideFromPad accepts
    // swipes again.
    isOverMovementJumper_.reset();
}

// --- looks -------------------------------------------------------------------------------------------------

engine::Animator* PlayerController::animation() {
    // With no Animator the caller skips its change, so moves and deaths run their course without
    // animation.
    engine::Animator* animator = AnimationControl.get();
    if (!animator) report("no Animator on the hero or its children; its animation stays still");
    return animator;
}

void PlayerController::setAnimationBool(std::string_view name, bool value) {
    if (engine::Animator* animator = animation()) animator->setBool(name, value);
}

void PlayerController::fireAnimationTrigger(std::string_view name) {
    if (engine::Animator* animator = animation()) animator->setTrigger(name);
}

bool PlayerController::facesLeft() const {
    const engine::SpriteRenderer* sprite = SpriteDrawer.get();
    // A hero without a sprite counts as facing right, so steps to the left still yield a turn.
    return sprite != nullptr && sprite->flipX;
}

void PlayerController::setFacesLeft(bool left) {
    if (engine::SpriteRenderer* sprite = SpriteDrawer.get()) {
        sprite->flipX = left;
    } else {
        report("no SpriteRenderer on the hero or its children; its facing is not shown");
    }
}

// --- questions about the board -----------------------------------------------------------------------------

engine::Vector2 PlayerController::position() const { return gameObject().position().xy(); }

// A missing pad looks like one at rest, so callers need no check of their own.
engine::Vector2 PlayerController::padDirection() const {
    const GamepadController* pad = gamepad_.get();
    return pad ? pad->currentDirection : engine::Vector2::zero();
}

bool PlayerController::padPointerDown() const {
    const GamepadController* pad = gamepad_.get();
    return pad != nullptr && pad->IsPointerDown;
}

bool PlayerController::isPreviousDog(const engine::GameObject* object) const {
    // No dog is not a dog: a ray that met nothing never matches an empty PreviousDog.
    return object != nullptr && object == PreviousDog.get();
}

bool PlayerController::isSecondDog(const engine::GameObject* object) const {
    return object != nullptr && object == SecondDog.get();
}

std::int64_t PlayerController::now() const { return world().clock().realtimeMilliseconds(); }

void PlayerController::report(std::string_view message) {
    reported_("PlayerController on \"" + gameObject().path() + "\": " + std::string(message));
}

}  // namespace sixrealms
