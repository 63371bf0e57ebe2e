// Royal.cpp: the wait on the royal's tile, the recording with its spawn frames, the replay and the hit.
#include "Scripts/Enemies/Royal.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "Scripts/Extensions/BoardTile.hpp"
#include "Scripts/Extensions/Layers.hpp"
#include "Scripts/Extensions/MarkerLookup.hpp"
#include "Scripts/Extensions/Probes.hpp"
#include "Scripts/Extensions/TileMove.hpp"
#include "Scripts/Character/DogController.hpp"
#include "Scripts/Items/EnemyWallController.hpp"
#include "Scripts/Items/SwordController.hpp"
#include "Scripts/Items/ToggleBlockController.hpp"
#include "Scripts/Items/TogglePlatformController.hpp"
#include "Scripts/Player/PlayerController.hpp"
#include "Scripts/Scenes/MovementManager.hpp"
#include "Scripts/Scenes/SpriteLookX.hpp"
#include "engine/scene/World.hpp"

namespace sixrealms {

namespace {

constexpr std::string_view heroTag = "Player";
constexpr std::string_view spawnType = "spawn";
constexpr std::string_view isMoving = "IsMoving";
constexpr float zeroSquared = 1e-10f;
/// A frame lasts 33,333,333 or 33,333,334 ns: frames are counted to the nearest one.
constexpr std::int64_t frameNanoseconds = 33'333'333;
/// Three frames of 1/30 s are five physics steps of 1/50 s: the cycle of the frames and the steps.
constexpr std::int64_t cycleFrames = 3;
/// The cycle's beat: frames (30 a second) and physics steps (50) both fall on beats of 1/150 s.
constexpr std::int64_t beatsPerSecond = 150;

/// A span of the clock in whole frames, to the nearest.
std::int64_t framesIn(std::int64_t nanoseconds) { return (nanoseconds + frameNanoseconds / 2) / frameNanoseconds; }

/// The name of the walls of every region's board: they never move and never break.
constexpr std::string_view wallName = "Wall";

using Tile = BoardTile;

Tile stepped(Tile from, engine::Vector2 action) {
    const Tile step = boardTileOf(action);
    return {from.first + step.first, from.second + step.second};
}

/// What may stand in a royal's way, tile by tile, read again whenever the scene's objects change: walls, which
/// never move or break, and the tiles where something else may stop him (a block, which may break, a toggle block
/// anywhere between its two ends, an enemy wall). Elsewhere nothing ever does, unless dogs roam the board
/// (`roamers`). Nothing is known where a platform may carry a royal: his steps are then not the only way he moves.
struct WayTiles {
    /// The world and the shape of its objects they were read for (a world's serial is never 0).
    std::uint64_t serial = 0;
    std::uint64_t version = 0;
    bool known = false;
    bool roamers = false;
    std::set<Tile> walls;
    std::set<Tile> stops;
};

void readWay(const engine::World& world, WayTiles& way) {
    way.walls.clear();
    way.stops.clear();
    way.known = world.findComponents<TogglePlatformController>(true).empty();
    way.roamers = !world.findComponents<DogController>(true).empty();
    if (!way.known) return;
    for (const engine::BoxCollider* box : world.findComponents<engine::BoxCollider>(true)) {
        const engine::GameObject& object = box->gameObject();
        const int layer = object.layer();
        if (layer != layerNumber(Layers::MovementColider) && layer != layerNumber(Layers::Water)) continue;
        // Every tile the box covers (a tile's box is centred half a tile into it).
        const engine::Vector2 centre = object.position().xy() + box->offset();
        const engine::Vector2 half = box->size() * 0.5f;
        std::set<Tile>& tiles = object.name() == wallName ? way.walls : way.stops;
        for (int x = static_cast<int>(std::floor(centre.x - half.x + 0.01f));
             x <= static_cast<int>(std::floor(centre.x + half.x - 0.01f)); ++x) {
            for (int y = static_cast<int>(std::floor(centre.y - half.y + 0.01f));
                 y <= static_cast<int>(std::floor(centre.y + half.y - 0.01f)); ++y) {
                tiles.insert({x, y});
            }
        }
    }
    for (const ToggleBlockController* block : world.findComponents<ToggleBlockController>(true)) {
        for (const Tile& tile : block->tilesOnItsWay()) way.stops.insert(tile);
    }
    for (const EnemyWallController* wall : world.findComponents<EnemyWallController>(true)) {
        way.stops.insert(boardTileOf(wall->gameObject().position().xy()));
    }
}

/// A wall lies ahead of the tile, within the length a royal looks ahead before a step.
bool wallAhead(const WayTiles& way, Tile from, engine::Vector2 action) {
    Tile at = from;
    for (int i = 0; i < static_cast<int>(Royal::forwardProbeLength); ++i) {
        at = stepped(at, action);
        if (way.walls.count(at) > 0) return true;
    }
    return false;
}

const WayTiles& wayOf(const engine::World& world) {
    static WayTiles way;
    if (way.serial != world.serial() || way.version != world.structureVersion()) {
        way.serial = world.serial();
        way.version = world.structureVersion();
        readWay(world, way);
    }
    return way;
}
}  // namespace

// --- creation ----------------------------------------------------------------------------------------------

void Royal::awake() {
    Sprite = gameObject().getComponentInChildren<engine::SpriteRenderer>();
    if (engine::SpriteRenderer* sprite = Sprite.get()) sprite->sprite.clear();
    animator_ = gameObject().getComponentInChildren<engine::Animator>();
    if (engine::Animator* animator = animator_.get()) animator->setEnabled(false);
    boxCollider_ = getComponent<engine::BoxCollider>();
    // The touch collider is the second box of the royal's tree: its layer says whom it harms.
    const std::vector<engine::BoxCollider*> boxes = gameObject().getComponentsInChildren<engine::BoxCollider>(true);
    if (boxes.size() > 1) deathTouchBoxCollider_ = boxes[1];
    if (const engine::GameObject* hero = world().findWithTag(heroTag)) {
        playerController_ = hero->getComponentInChildren<PlayerController>();
    }
    initialPosition_ = position();
    loadedNanoseconds_ = world().clock().timeNanoseconds();
    InitialParent = gameObject().parent();
    enemyWalls_ = MarkerLookup::collectUnderItems<EnemyWallController>(world());
    Directions.clear();
}

PlayerController* Royal::hero() const { return playerController_.get(); }

// --- every frame -------------------------------------------------------------------------------------------

void Royal::update() {
    switch (State) {
        case KingState::Wait: waitForHero(); break;
        case KingState::Move: replayNext(); break;
        case KingState::Save:
        case KingState::Locked:
        case KingState::Dead:
        case KingState::Unavaiable: break;
    }
}

bool Royal::heroStandsOn() const {
    const PlayerController* player = hero();
    if (!player) return false;
    const engine::Vector2 offset = player->gameObject().position().xy() - position();
    return std::abs(offset.x) <= standingReach && std::abs(offset.y) <= standingReach;
}

bool Royal::aboutToSave() const { return State == KingState::Wait && heroStandsOn(); }

void Royal::waitForHero() {
    if (!heroStandsOn()) return;
    IsSaving = true;
    State = KingState::Save;
    saved();
    startRoutine(recording());
}

void Royal::replayNext() {
    if (Directions.empty()) return;
    // A carrying platform on its way: the royal neither acts nor feels a touch until it stops.
    if (MovementManager::isParentInMotion(gameObject())) return;
    if (touchedByDeath() || State != KingState::Move) return;
    State = KingState::Locked;
    stageNanoseconds_ = world().clock().timeNanoseconds();
    beforeAction();
    startRoutine([](Royal* self, engine::Vector2 action) -> engine::Routine {
        co_await self->replayAction(action);
        if (!self->Directions.empty()) self->Directions.erase(self->Directions.begin());
        self->afterAction();
    }(this, Directions.front()));
}

bool Royal::touchedByDeath() {
    const MovementManager* manager = MovementManager::Instance.get();
    if (!manager) {
        report("no manager", "finds no MovementManager; no enemy can touch it");
        return false;
    }
    if (!Probes::deathtouch(world(), Probes::tileCentre(position()), manager->DeathtouchEnemy)) return false;
    if (State == KingState::Dead) return false;
    State = KingState::Dead;
    stageNanoseconds_ = world().clock().timeNanoseconds();
    startRoutine(hit());
    return true;
}

// --- the recording -----------------------------------------------------------------------------------------

engine::Routine Royal::recording() {
    // The royal appears frame by frame as the hero's actions come in.
    int shown = -1;
    while (static_cast<int>(Directions.size()) < fullDirectionsCount) {
        const int count = static_cast<int>(Directions.size());
        if (count != shown) {
            showSpawnFrame(count);
            shown = count;
        }
        co_await engine::nextFrame();
    }
    showBody(true);
    recorded();
    State = KingState::Move;
}

// --- one replayed action -----------------------------------------------------------------------------------

engine::Routine Royal::replayAction(engine::Vector2 action) {
    if (action.sqrLength() < zeroSquared) {
        raiseStartMove();
        setIsMoving(false);
        co_await engine::waitSeconds(moveTime);
        co_return;
    }
    setIsMoving(true);
    if (!stepAllowed(action)) {
        // The action is used up on the spot.
        raiseStartMove();
        co_await engine::waitSeconds(moveTime);
        co_return;
    }
    // A vertical step faces the royal right, as the recording never says otherwise.
    if (engine::SpriteRenderer* sprite = Sprite.get()) sprite->flipX = action.x < 0.0f;
    const TileStep step = TileMove::startStep(gameObject(), action);
    raiseStartMove();
    co_await TileMove::glide(gameObject(), step, GlideTiming::fixed(moveTime));
}

bool Royal::stepAllowed(engine::Vector2 action) {
    const ForwardProbeResult ahead = Probes::forward(world(), Probes::tileCentre(position()), action,
                                                     forwardProbeLength, MovementManager::movementColliderMask());
    // A ray that meets nothing gives no free tile: the royal never walks off a board that is not closed.
    if (!ahead.hit() || !ahead.open()) return false;
    return enemyWalls_.empty() || MarkerLookup::at(enemyWalls_, position() + action) == nullptr;
}

void Royal::raiseStartMove() {
    const engine::SpriteRenderer* sprite = Sprite.get();
    StartMove.raise(this, MoveEventArgs(sprite != nullptr && sprite->flipX));
}

// --- the end of a run, and the hit -------------------------------------------------------------------------

engine::Routine Royal::hit() {
    for (int i = 0; i < hitFadeSteps; ++i) {
        lowerAlpha();
        co_await engine::waitSeconds(hitFadeSeconds);
    }
    Directions.clear();
    diedAndCleared();
    co_await vanishAndReturn();
}

engine::Routine Royal::vanishAndReturn() {
    stageNanoseconds_ = world().clock().timeNanoseconds();
    if (SwordController* held = sword()) held->RemoveFromKing();
    if (engine::SpriteRenderer* sprite = Sprite.get()) {
        sprite->sprite.clear();
        sprite->color = engine::Vector3(1.0f, 1.0f, 1.0f);
        sprite->alpha = 1.0f;
    }
    showBody(false);
    co_await engine::waitSeconds(vanishSeconds);
    gameObject().setPosition(initialPosition_);
    State = KingState::Wait;
    backHome();
}

// --- the board's state ------------------------------------------------------------------------------------

void Royal::addBoardState(engine::BoardHash& hash) const {
    hash.add(gameObject().position());
    hash.add(static_cast<int>(State));
    hash.add(IsSaving);
    hash.add(static_cast<int>(Directions.size()));
    for (const engine::Vector2 action : actionsAsPlayed()) hash.add(action);
    const engine::SpriteRenderer* sprite = Sprite.get();
    hash.add(sprite != nullptr && sprite->flipX);
    // Saving or running, the royal acts as time passes: the frame of the clock's cycle decides how its actions
    // and the hero's fall together, and the time since the hero's last pause when the next one is recorded (any
    // time past the pause between two records is the same: one is due).
    // Back home under a hero who stands there, the royal saves on the next frame: it is as good as saving.
    const bool saving = IsSaving || aboutToSave();
    if (!saving && !running()) return;
    const engine::Clock& clock = world().clock();
    hash.add(static_cast<std::uint64_t>(framesIn(clock.timeNanoseconds() - loadedNanoseconds_) % cycleFrames));
    if (State == KingState::Locked || State == KingState::Dead) {
        hash.add(static_cast<std::uint64_t>(framesIn(clock.timeNanoseconds() - stageNanoseconds_)));
    }
    if (!saving) return;
    // Pauses are recorded on physics steps and read on frames: the time between is a whole number of 1/150 s
    // (the cycle's beat), give or take the milliseconds both clocks' readings were cut to. Counted in beats it is
    // the same number on every load; from the first beat past the pause between two records one is due.
    const PlayerController* player = hero();
    const std::int64_t sincePause = player ? clock.realtimeMilliseconds() - player->directionZeroTime() : 0;
    const std::int64_t beats = (sincePause * beatsPerSecond + 500) / 1000;
    const std::int64_t due = PlayerController::waitRecordMilliseconds * beatsPerSecond / 1000 + 1;
    hash.add(static_cast<std::uint64_t>(std::min(beats, due)));
}

std::vector<engine::Vector2> Royal::actionsAsPlayed() const {
    std::vector<engine::Vector2> played(Directions.begin(), Directions.end());
    const WayTiles& way = wayOf(world());
    // A hit clears the list; a royal off its tile is carried by something the walls do not tell of.
    if (played.empty() || !way.known || way.walls.empty() || State == KingState::Dead) return played;
    const Tile at = boardTileOf(position());
    std::size_t next = 0;
    std::set<Tile> mayStand{at};
    if (State == KingState::Locked) {
        // The first action is under way: the royal ends it where it stands or one step on.
        if (played.front().sqrLength() >= zeroSquared) mayStand.insert(stepped(at, played.front()));
        next = 1;
    } else if (std::abs(position().x - static_cast<float>(at.first)) > 0.01f ||
               std::abs(position().y - static_cast<float>(at.second)) > 0.01f) {
        return played;
    }
    for (; next < played.size(); ++next) {
        const engine::Vector2 action = played[next];
        if (action.sqrLength() < zeroSquared) continue;
        const bool intoWall = std::all_of(mayStand.begin(), mayStand.end(),
                                          [&](Tile from) { return way.walls.count(stepped(from, action)) > 0; });
        if (intoWall) {
            played[next] = engine::Vector2::zero();
            continue;
        }
        std::set<Tile> after;
        for (const Tile& from : mayStand) {
            const Tile to = stepped(from, action);
            if (way.walls.count(to) > 0) {
                after.insert(from);
            } else if (way.roamers || way.stops.count(to) > 0 || !wallAhead(way, to, action)) {
                // Whatever may stand there may or may not be there when the step comes (and a look ahead that
                // meets no wall at all refuses the step).
                after.insert(from);
                after.insert(to);
            } else {
                after.insert(to);
            }
        }
        mayStand = std::move(after);
    }
    return played;
}

bool Royal::boardCountingDown() const {
    switch (State) {
        case KingState::Save:
        case KingState::Locked:
        case KingState::Dead: return true;
        case KingState::Move:
            // Pauses to replay count down to the next step, or to the end of a king's run. A queen who records on
            // with only pauses ahead counts down too: while the hero waits, she only trades the pauses he adds for
            // those she replays, and a wait runs on until something else on the board acts.
            return !Directions.empty() && Directions.front().sqrLength() < zeroSquared;
        case KingState::Wait: return aboutToSave();
        case KingState::Unavaiable: break;
    }
    return false;
}

bool Royal::running() const {
    return State == KingState::Move || State == KingState::Locked || State == KingState::Dead;
}

bool Royal::boardBusy() const { return !IsSaving && running(); }

bool Royal::boardTimed() const { return IsSaving || aboutToSave() || running(); }

// --- looks and body ----------------------------------------------------------------------------------------

void Royal::showSpawnFrame(int index) {
    SpriteLookX::show(Sprite.get(), SpriteLookX::name({pack(), spawnType, std::to_string(index)}),
                      [this](std::string_view kind, const std::string& line) { report(kind, line); });
}

void Royal::setIsMoving(bool moving) {
    if (engine::Animator* animator = animator_.get()) {
        animator->setBool(isMoving, moving);
    } else {
        report("no animator", "has no Animator; it is not shown walking");
    }
}

void Royal::lowerAlpha() {
    engine::SpriteRenderer* sprite = Sprite.get();
    if (!sprite) return;
    sprite->color = engine::Vector3(1.0f, 1.0f, 1.0f);
    sprite->alpha -= fadeStep;
}

void Royal::showBody(bool shown) {
    if (engine::Animator* animator = animator_.get()) animator->setEnabled(shown);
    if (engine::BoxCollider* box = boxCollider_.get()) box->setEnabled(shown);
    if (engine::BoxCollider* touch = deathTouchBoxCollider_.get()) touch->setEnabled(shown);
}

void Royal::report(std::string_view kind, const std::string& line) {
    reported_(kind, std::string(typeName()) + " on \"" + gameObject().path() + "\" " + line);
}

}  // namespace sixrealms
