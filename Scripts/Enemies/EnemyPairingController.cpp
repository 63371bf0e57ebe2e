// EnemyPairingController.cpp: the decision, the car ride, the moves, the chain's pair handler and the role swap.
#include "Scripts/Enemies/EnemyPairingController.hpp"

#include <algorithm>

#include "Scripts/Character/DogController.hpp"
#include "Scripts/Extensions/Layers.hpp"
#include "Scripts/Extensions/MarkerLookup.hpp"
#include "Scripts/Items/DirectionSignController.hpp"
#include "Scripts/Items/RailwayContact.hpp"
#include "Scripts/Items/RailwayController.hpp"
#include "engine/scene/World.hpp"

namespace sixrealms {
namespace {

// Drives a pairing enemy as a state machine stepped by physics. In fixedUpdate a Directer decides
// on a walk, a turn or a pause, and an Auto picks the next car tile; each move or pause is a
// routine that holds State at Locked until it ends and then picks the next state. A leader's walk
// raises StartFollow, which a pair in the Follower state answers by gliding to its AttachedDog's
// tile. A dead end swaps the two roles. Trigger contacts maintain the railway fields that decide
// between walking and riding, so both kinds of move check them when they land.
constexpr std::string_view isLocked = "IsLocked";
constexpr std::string_view isRailwayStarting = "IsRailwayStarting";
constexpr std::string_view isRailwayEnding = "IsRailwayEnding";
constexpr std::string_view isEnemy = "IsEnemy";

// Null both when the object is gone and when it carries no DogController, so callers can skip
// either case with one test.
DogController* dogOf(const engine::Ref<engine::GameObject>& ref) {
    engine::GameObject* object = ref.get();
    return object ? object->getComponent<DogController>() : nullptr;
}

float carMoveTime(RailwaySpeed speed) {
    switch (speed) {
        case RailwaySpeed::slow: return EnemyPairingController::slowRailwayMoveTime;
        case RailwaySpeed::fast: return EnemyPairingController::fastRailwayMoveTime;
        // Leaves the switch for the shared return below, so a value outside the enum also gets the
        // normal time.
        case RailwaySpeed::normal: break;
    }
    return EnemyPairingController::normalRailwayMoveTime;
}

}  // namespace

void EnemyPairingController::awake() {
    // Both lists are gathered once here and never refreshed; later lookups go by tile through
    // these references.
    directionSigns_ = MarkerLookup::collectUnderItems<DirectionSignController>(world());
    railways_ = MarkerLookup::collectUnderItems<RailwayController>(world());
    collectEnemyWalls();
    deathTouchBoxCollider_ = secondBoxCollider();
    if (engine::BoxCollider* touch = deathTouchBoxCollider_.get()) {
        // The kind decides the size, whatever size the collider had before awake.
        touch->setSize(PairType == EnemyPairType::Hobgoblin ? hobgoblinDeathTouch : warlockDeathTouch);
    } else {
        report("no second box collider (the death touch) on the enemy or its children; it kills nobody");
    }
}

void EnemyPairingController::start() {
    RefreshSprite();
    recordInitialParent();
    // Looping has no case in fixedUpdate, so no decision ever follows this trigger.
    if (State == EnemyPairState::Looping) setTrigger(isLocked);
}

void EnemyPairingController::RefreshSprite() {
    applyLook(EnemyKinds::lookOf(PairType), CurrentDirection);
    enableAnimation();
}

// Only Directer and Auto act. Every other state falls through to nothing, which is what keeps a
// second routine from starting while a Locked move or pause is still running.
void EnemyPairingController::fixedUpdate() {
    switch (State) {
        case EnemyPairState::Directer: decide(); break;
        case EnemyPairState::Auto: ride(); break;
        default: break;
    }
}

// --- the decision --------------------------------------------------------------------------------------------

void EnemyPairingController::decide() {
    if (isCarried()) return;
    // The flag is cleared after the wiring so that later decisions do not subscribe and connect
    // the chain again.
    if (PreattachedDogs) {
        wirePreattachedChain();
        PreattachedDogs = false;
    }
    bool open = freeTilesAhead(CurrentDirection, forwardProbeLength) >= 1;
    const std::optional<bool> railwayRefuses = railwayAheadRefuses();
    // An empty answer ends the step before the turn and the count, so heading and MovementCounter
    // stay as they are and the same question is asked on the next physics step.
    if (!railwayRefuses) return;
    // The probe alone does not settle the way ahead: a railway running against the heading or an
    // enemy wall on the next tile shuts it even when the tile probes as free.
    if (*railwayRefuses || enemyWallAt(position() + CurrentDirection)) open = false;
    if (!open) {
        // A turn uses up this step without touching MovementCounter; the new heading is probed on
        // the next one.
        UpdateDirection(position());
        return;
    }
    --MovementCounter;
    // From a fresh count of 4 the decisions leave 3, 2 and 1, each a walk, then 0, a pause that
    // refills it. A count that starts at 0 drops to -1, so the first open decision is a pause.
    if (MovementCounter <= 0) {
        startRoutine(Lock());
        MovementCounter = movementsPerPause;
    } else {
        startRoutine(MoveToDirection(CurrentDirection));
    }
}

std::optional<bool> EnemyPairingController::railwayAheadRefuses() {
    const RailwayController* railway = MarkerLookup::at(railways_, position() + CurrentDirection);
    if (!railway) return false;
    if (railway->Autorizations.empty()) {
        report("a railway ahead has no Autorizations; the enemy stays put");
        return std::nullopt;
    }
    // Only the first direction of the railway counts, and only along the axis of travel. Heading
    // (1, 0), a first direction of (-1, 0) refuses entry, while (0, 1) lets the enemy in because
    // its x is 0, not -1.
    const engine::Vector2 first = railway->firstAutorization();
    if (CurrentDirection.x != 0.0f) return first.x == -CurrentDirection.x;
    return first.y == -CurrentDirection.y;
}

void EnemyPairingController::wirePreattachedChain() {
    AttachPairController();
    // The pair subscribes to its own PairController as well. swapRoles makes no subscriptions, so
    // when the pair names this enemy in return, the links for both directions of travel must exist
    // from the start.
    if (EnemyPairingController* pair = PairController.get()) pair->AttachPairController();
    for (auto it = Dogs.rbegin(); it != Dogs.rend(); ++it) {
        DogController* dog = dogOf(*it);
        if (!dog) continue;
        if (engine::BoxCollider* touch = dog->DeathTouchBoxCollider.get()) touch->setEnabled(true);
        if (engine::Animator* animation = dog->AnimationControl.get()) animation->setBool(isEnemy, true);
        dog->ConnectFollower(engine::InterfaceRef<IFollower>(this));
    }
}

// --- the car ride --------------------------------------------------------------------------------------------

void EnemyPairingController::ride() {
    // Refilled on each ride step, so an enemy that leaves the rails walks three tiles before its
    // next pause.
    MovementCounter = movementsPerPause;
    const RailwayController* railway = CurrentRailway.get();
    if (!railway || railway->Autorizations.empty()) {
        report(railway ? "its railway has no Autorizations; the car waits"
                       : "rides a car but touches no railway; the car waits");
        // State stays Auto here, so the ride is tried again on the next physics step.
        return;
    }
    const std::vector<engine::Vector2>& allowed = railway->Autorizations;
    // The car goes straight on while the tile allows the heading of the last car tile; otherwise
    // it takes the tile's first direction. With a previous heading of (1, 0) and allowed (0, 1)
    // and (1, 0), it keeps (1, 0), although that is listed second.
    const bool keeps = std::find(allowed.begin(), allowed.end(), previousDirection_) != allowed.end();
    CurrentDirection = keeps ? previousDirection_ : allowed.front();
    moveTime = carMoveTime(railway->Speed);
    startRoutine(MoveWithCar(CurrentDirection));
}

// --- the moves -----------------------------------------------------------------------------------------------

engine::Routine EnemyPairingController::Lock() {
    State = EnemyPairState::Locked;
    beginStage(lockStage);
    // The pause scales with the current moveTime: 1.5 × 0.05 = 0.075 s at walking pace, but 1.5 ×
    // 0.3 = 0.45 s after a slow railway, since a ride leaves its moveTime behind.
    co_await engine::waitSeconds(lockMoves * moveTime);
    beginStage(0);
    // A dog tunnel may have taken the enemy over meanwhile: its state is then the tunnel's.
    if (State == EnemyPairState::Locked) State = EnemyPairState::Directer;
}

engine::Routine EnemyPairingController::glideFacing(TileStep step) {
    // The turn is worked out from the step and the facing before the glide, but applied only after
    // landing, so the sprite keeps its old facing along the way.
    const std::optional<bool> flip = TileMove::turnFor(step.vector().x, facesLeft());
    stepEnd_ = step.end;
    co_await glide(step, GlideTiming::of(moveTime));
    beginStage(0);
    if (flip) setFacesLeft(*flip);
}

engine::Routine EnemyPairingController::MoveToDirection(engine::Vector2 direction) {
    const EnemyPairState previous = State;
    State = EnemyPairState::Locked;
    const TileStep step = startStep(direction);
    beginStage(walkStage);
    // Raised before the glide is awaited, so followers set off with the leader instead of one tile
    // time later.
    if (previous == EnemyPairState::Directer) {
        StartFollow.raise(this, MoveEventArgs(direction, step.start, step.end, GoBack, std::nullopt));
    }
    co_await glideFacing(step);
    // Waiting or Dead may have been set from outside during the glide; writing State below would
    // undo that.
    if (State == EnemyPairState::Waiting || State == EnemyPairState::Dead) co_return;
    State = onRails() ? EnemyPairState::Auto : previous;
}

engine::Routine EnemyPairingController::MoveWithCar(engine::Vector2 direction) {
    State = EnemyPairState::Locked;
    // IsRailway stays true from tile to tile, so the starting trigger fires once per ride and not
    // on every car tile.
    if (!IsRailway) {
        IsRailway = true;
        setTrigger(isRailwayStarting);
    }
    beginStage(carStage);
    co_await glideFacing(startStep(direction));
    if (State == EnemyPairState::Dead) co_return;
    // A dog tunnel that took the enemy over during the tile keeps it: only the ride's own record goes on.
    const bool takenOver = State == EnemyPairState::Waiting;
    if (onRails()) {
        previousDirection_ = direction;
        if (!takenOver) State = EnemyPairState::Auto;
        co_return;
    }
    IsRailway = false;
    setTrigger(isRailwayEnding);
    if (!takenOver) State = EnemyPairState::Directer;
}

engine::Routine EnemyPairingController::MoveToPosition(engine::Vector2 endPos) {
    beginStage(followStage);
    co_await glideFacing(TileMove::startStepTo(gameObject(), endPos));
}

// --- the board -----------------------------------------------------------------------------------------------

bool EnemyPairingController::boardTimed() const {
    switch (State) {
        case EnemyPairState::Directer:
        case EnemyPairState::Locked:
        case EnemyPairState::Auto: return true;
        case EnemyPairState::Follower:
        case EnemyPairState::Waiting:
        case EnemyPairState::Dead:
        case EnemyPairState::Looping: break;
    }
    // The remaining states count as timed only while a stage is under way, as when a Follower
    // glides in MoveToPosition.
    return stage() != 0;
}

void EnemyPairingController::addBoardState(engine::BoardHash& hash) const {
    EnemyController::addBoardState(hash);
    hash.add(static_cast<int>(State));
    hash.add(CurrentDirection);
    hash.add(moveTime);
    hash.add(MovementCounter);
    hash.add(PreattachedDogs);
    hash.add(GoBack);
    hash.add(IsRailway);
    hash.add(previousDirection_);
    hash.add(railwayCountCollision_);
    hash.add(isInRailwayCollision_);
    const RailwayController* railway = CurrentRailway.get();
    // Presence is hashed before the optional value, so an absent railway stays distinct from a
    // present one; the pair and the attached dog are handled the same way.
    hash.add(railway != nullptr);
    if (railway) hash.add(railway->gameObject().position());
    const EnemyPairingController* pair = PairController.get();
    hash.add(pair != nullptr);
    if (pair) hash.add(pair->gameObject().name());
    const engine::GameObject* attached = AttachedDog.get();
    hash.add(attached != nullptr);
    if (attached) hash.add(attached->name());
    hash.add(static_cast<int>(Dogs.size()));
    for (const engine::Ref<engine::GameObject>& dog : Dogs) {
        if (const engine::GameObject* object = dog.get()) hash.add(object->name());
    }
    // stepEnd_ keeps its old value after a glide. Leaving it out when idle or pausing stops boards
    // from differing merely by a step that is already over.
    if (stage() != 0 && stage() != lockStage) hash.add(stepEnd_);
}

void EnemyPairingController::TurnHorizontaly() { turnTowards(CurrentDirection, SpriteTurn::AfterWait); }

// --- the pair ------------------------------------------------------------------------------------------------

void EnemyPairingController::AttachPairController() {
    EnemyPairingController* pair = PairController.get();
    if (!pair) return;
    pair->StartFollow.subscribe(this, &EnemyPairingController::PairController_StartFollow);
    pair->EndFollow.subscribe(this, &EnemyPairingController::PairController_EndFollow);
}

// Must run while PairController still names the pair that was subscribed to; once the reference
// changes, the old subscription can no longer be reached from here.
void EnemyPairingController::DetachPairController() {
    EnemyPairingController* pair = PairController.get();
    if (!pair) return;
    pair->StartFollow.unsubscribe(this, &EnemyPairingController::PairController_StartFollow);
    pair->EndFollow.unsubscribe(this, &EnemyPairingController::PairController_EndFollow);
}

void EnemyPairingController::PairController_StartFollow(engine::Object* /*sender*/, const MoveEventArgs& /*e*/) {
    // Both enemies may be subscribed to each other, so this check lets only the one closing the
    // chain react.
    if (State != EnemyPairState::Follower) return;
    const engine::GameObject* dog = AttachedDog.get();
    if (!dog) {
        report("closes a chain but has no AttachedDog; it stays put while its pair moves");
        return;
    }
    // The dog's position is read once, when the event arrives, so the glide has a fixed target
    // even if the dog moves on.
    startRoutine(MoveToPosition(dog->position().xy()));
}

void EnemyPairingController::PairController_EndFollow(engine::Object* /*sender*/) {}

// --- turning -------------------------------------------------------------------------------------------------

const DirectionSignController* EnemyPairingController::signAt(engine::Vector2 first, engine::Vector2 second) const {
    if (const DirectionSignController* sign = MarkerLookup::at(directionSigns_, first)) return sign;
    return MarkerLookup::at(directionSigns_, second);
}

// Looks only at the two sides across the heading. Take p = (5, 2), heading right, with up and down
// both free: an enemy wall at (5, 3) sends it down, else one at (5, 1) sends it up, else a sign at
// (4, 2) or (6, 2) gives the heading, else it turns back left. With one side free it takes that
// side; with none it reverses and swapRoles runs.
void EnemyPairingController::UpdateDirection(engine::Vector2 p) {
    const auto free = [&](engine::Vector2 side) { return sideFreeFrom(p, side); };
    if (CurrentDirection.x != 0.0f) {
        const bool up = free(engine::Vector2::up());
        const bool down = free(engine::Vector2::down());
        if (up && down) {
            // The sprite keeps its facing: the move in the new heading turns it at its end.
            if (enemyWallAt({p.x, p.y + 1.0f})) {
                CurrentDirection = engine::Vector2::down();
            } else if (enemyWallAt({p.x, p.y - 1.0f})) {
                CurrentDirection = engine::Vector2::up();
            } else if (const DirectionSignController* sign = signAt({p.x - 1.0f, p.y}, {p.x + 1.0f, p.y})) {
                CurrentDirection = sign->Direction;
            } else {
                CurrentDirection = {-CurrentDirection.x, 0.0f};
            }
        } else if (up || down) {
            CurrentDirection = down ? engine::Vector2::down() : engine::Vector2::up();
        } else {
            CurrentDirection.x = -CurrentDirection.x;
            TurnHorizontaly();
            swapRoles(true);
        }
        // The heading may be vertical by now; without this return the second half would turn it
        // again in the same step.
        return;
    }
    if (CurrentDirection.y == 0.0f) return;
    const bool right = free(engine::Vector2::right());
    const bool left = free(engine::Vector2::left());
    if (right && left) {
        if (enemyWallAt({p.x + 1.0f, p.y})) {
            CurrentDirection = engine::Vector2::left();
        } else if (enemyWallAt({p.x - 1.0f, p.y})) {
            CurrentDirection = engine::Vector2::right();
        } else if (const DirectionSignController* sign = signAt({p.x, p.y - 1.0f}, {p.x, p.y + 1.0f})) {
            CurrentDirection = sign->Direction;
        } else {
            CurrentDirection = {0.0f, -CurrentDirection.y};
        }
    } else if (right || left) {
        CurrentDirection = left ? engine::Vector2::left() : engine::Vector2::right();
        TurnHorizontaly();
    } else {
        CurrentDirection.y = -CurrentDirection.y;
        swapRoles(false);
    }
}

void EnemyPairingController::swapRoles(bool horizontal) {
    EnemyPairingController* pair = PairController.get();
    // An enemy without a pair keeps the lead and simply walks back, as the caller has already
    // reversed its heading.
    if (!pair) return;
    State = EnemyPairState::Follower;
    GoBack = !GoBack;
    for (const engine::Ref<engine::GameObject>& ref : Dogs) {
        if (DogController* dog = dogOf(ref)) dog->DisconnectFollower(engine::InterfaceRef<IFollower>(this));
    }
    // The caller reversed CurrentDirection first, so the pair gets the way out: a leader trapped
    // while heading (1, 0) hands over (-1, 0). The pair keeps its own MovementCounter and
    // moveTime.
    pair->CurrentDirection = CurrentDirection;
    pair->State = EnemyPairState::Directer;
    pair->GoBack = !pair->GoBack;
    if (horizontal) pair->TurnHorizontaly();
    // Runs after the loop that disconnects this enemy, so the dogs end up tied to the new leader
    // in place of the old one.
    for (const engine::Ref<engine::GameObject>& ref : Dogs) {
        if (DogController* dog = dogOf(ref)) dog->ConnectFollower(engine::InterfaceRef<IFollower>(pair));
    }
}

// --- railway contacts ----------------------------------------------------------------------------------------

bool EnemyPairingController::onRails() const {
    if (!isInRailwayCollision_) return false;
    // The contact with the tile just left can outlast a fast tile by a physics step; only the railway entered
    // last, when it lies under the enemy, keeps it in the car.
    const RailwayController* railway = CurrentRailway.get();
    // The comparison is exact, so it holds only when the enemy stands precisely on the railway's
    // position; the moves ask after their glide has ended.
    return railway && railway->gameObject().position().xy() == position();
}

void EnemyPairingController::onTriggerEnter(engine::BoxCollider& other) {
    engine::GameObject& touched = other.gameObject();
    if (touched.layer() != layerNumber(Layers::Railway)) return;
    // Neighbouring railway tiles can be in contact at the same time, so contacts are counted,
    // while CurrentRailway always names the one entered last.
    ++railwayCountCollision_;
    isInRailwayCollision_ = true;
    CurrentRailway = touched.getComponent<RailwayController>();
}

void EnemyPairingController::onTriggerExit(engine::BoxCollider& other) {
    RailwayContact::exited(other, railwayCountCollision_, isInRailwayCollision_, CurrentRailway, previousDirection_);
}

}  // namespace sixrealms
