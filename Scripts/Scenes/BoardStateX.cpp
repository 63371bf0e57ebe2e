// BoardStateX.cpp: the board as the hero, the follower and the pieces under "Items" and "Enemies" leave it.
#include "Scripts/Scenes/BoardStateX.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "Scripts/Character/CharacterController.hpp"
#include "Scripts/Character/DogController.hpp"
#include "Scripts/Character/FollowerController.hpp"
#include "Scripts/Enemies/EnemyController.hpp"
#include "Scripts/Enemies/Royal.hpp"
#include "Scripts/Items/BlockController.hpp"
#include "Scripts/Items/DirectionSignController.hpp"
#include "Scripts/Items/DogTunnelController.hpp"
#include "Scripts/Items/DogTunnelDirectionController.hpp"
#include "Scripts/Items/PressButtonController.hpp"
#include "Scripts/Items/RailwayController.hpp"
#include "Scripts/Items/SwordController.hpp"
#include "Scripts/Items/ToggleBlockController.hpp"
#include "Scripts/Items/ToggleButtonController.hpp"
#include "Scripts/Items/ToggleCrystalController.hpp"
#include "Scripts/Items/TogglePlatformController.hpp"
#include "Scripts/Extensions/BoardTile.hpp"
#include "Scripts/Extensions/BusyRoutines.hpp"
#include "Scripts/Extensions/Layers.hpp"
#include "Scripts/Extensions/MarkerLookup.hpp"
#include "Scripts/Player/PlayerController.hpp"
#include "Scripts/Scenes/GamepadController.hpp"
#include "Scripts/Scenes/LevelProgressionX.hpp"
#include "Scripts/Scenes/MagicStickButtonScript.hpp"
#include "Scripts/Scenes/MovementManager.hpp"
#include "engine/headless/BoardState.hpp"
#include "engine/prefs/PreferenceStore.hpp"
#include "engine/scene/World.hpp"

namespace sixrealms {
namespace {

constexpr std::string_view heroTag = "Player";
constexpr std::string_view enemiesTag = "Enemies";
/// The name of the walls of every region's board.
constexpr std::string_view wallName = "Wall";

const PlayerController* hero(const engine::World& world) {
    const engine::GameObject* object = world.findWithTag(heroTag);
    return object ? object->getComponent<PlayerController>() : nullptr;
}

/// The followers and characters of the world, found again only when it changed shape.
struct Pieces {
    std::uint64_t serial = 0;
    std::uint64_t version = 0;
    std::vector<const FollowerController*> followers;
    std::vector<const CharacterController*> characters;
    std::vector<const RailwayController*> railways;
};

const Pieces& piecesOf(const engine::World& world) {
    static Pieces pieces;
    if (pieces.serial != world.serial() || pieces.version != world.structureVersion()) {
        pieces.serial = world.serial();
        pieces.version = world.structureVersion();
        pieces.followers.assign(0, nullptr);
        for (const FollowerController* f : world.findComponents<FollowerController>()) pieces.followers.push_back(f);
        pieces.characters.assign(0, nullptr);
        for (const CharacterController* c : world.findComponents<CharacterController>()) pieces.characters.push_back(c);
        pieces.railways.assign(0, nullptr);
        for (const RailwayController* r : world.findComponents<RailwayController>()) pieces.railways.push_back(r);
    }
    return pieces;
}

void addSubtree(const engine::GameObject& object, engine::BoardHash& hash) {
    hash.add(object.activeSelf());
    hash.add(object.position());
    for (const engine::GameObject* child : object.children()) addSubtree(*child, hash);
}

void describe(const engine::World& world, engine::BoardHash& hash) {
    if (const PlayerController* player = hero(world)) {
        hash.add(player->gameObject().position());
        hash.add(static_cast<int>(player->State));
        hash.add(player->IsRailway);
        hash.add(static_cast<int>(player->Dogs.size()));
        for (const engine::Ref<engine::GameObject>& dog : player->Dogs) addPieceRef(hash, dog.get());
        const RailwayController* railway = player->CurrentRailway.get();
        addPieceRef(hash, railway ? &railway->gameObject() : nullptr);
        // In the middle of a step or a ride: the step, the way the car came, and a finger held on the pad (a
        // settled board has none of them to tell apart).
        if (player->State == PlayerState::Locked || player->State == PlayerState::Car) {
            hash.add(player->startPos());
            hash.add(player->endPos());
            hash.add(player->previousDirection());
        }
        if (const GamepadController* pad = player->gamepad(); pad && pad->IsPointerDown) {
            hash.add(pad->IsPointerDown);
            hash.add(pad->currentDirection);
        }
    }
    for (const FollowerController* follower : piecesOf(world).followers) {
        hash.add(follower->gameObject().position());
        hash.add(static_cast<int>(follower->State));
        addPieceRef(hash, follower->NextDog.get());
    }
    for (const std::string_view tag : {MarkerLookup::itemsTag, enemiesTag}) {
        if (const engine::GameObject* root = world.findWithTag(tag)) addSubtree(*root, hash);
    }
}

bool busy(const engine::World& world) {
    const PlayerController* player = hero(world);
    if (!player) return false;
    switch (player->State) {
        case PlayerState::Loading:
        case PlayerState::Locked:
        case PlayerState::Car:
        case PlayerState::Waiting: return true;
        case PlayerState::Avaiable:
        case PlayerState::Win:
        case PlayerState::Dead: break;
    }
    if (const GamepadController* pad = player->gamepad(); pad && pad->IsPointerDown) return true;
    const MovementManager* movement = MovementManager::Instance.get();
    return movement && !movement->PlatformInMotion.empty();
}

bool lost(const engine::World& world) {
    const PlayerController* player = hero(world);
    return player && player->State == PlayerState::Dead;
}

bool won(const engine::World& world) {
    const PlayerController* player = hero(world);
    if (!player || player->State == PlayerState::Dead) return false;
    const engine::Vector3 at = player->gameObject().position();
    // A character stands half a tile into its tile; the hero on that tile has met it.
    for (const CharacterController* character : piecesOf(world).characters) {
        const engine::Vector3 c = character->gameObject().position();
        if (std::floor(c.x) == at.x && std::floor(c.y) == at.y) return true;
    }
    return false;
}

template <class Piece>
bool has(const engine::World& world) {
    return !world.findComponents<Piece>(true).empty();
}

/// What a finger on the pad steers. At a crossing (a railway tile a car may leave by more than one way) the car
/// goes the way the finger points, and a finger held down walks the hero on after the ride: the place to choose
/// is each step bound for a crossing, and, while the finger is held, every step (where it may turn or lift before
/// the step ends). 0 while the hero rides toward no crossing, or stands between two steps of a held finger;
/// nothing when he neither rides nor is walked by the finger.
std::optional<std::uint64_t> steering(const engine::World& world) {
    const PlayerController* player = hero(world);
    if (!player) return std::nullopt;
    const GamepadController* pad = player->gamepad();
    const bool held = pad && pad->IsPointerDown;
    if (player->State == PlayerState::Avaiable && held) return 0;
    if (player->State != PlayerState::Locked && player->State != PlayerState::Car) return std::nullopt;
    const RailwayController* ahead = MarkerLookup::at(piecesOf(world).railways, player->endPos());
    if (held || (ahead && ahead->Autorizations.size() > 1)) {
        engine::BoardHash step;
        step.add(player->startPos());
        step.add(player->endPos());
        return std::max<std::uint64_t>(step.value(), 1);
    }
    if (player->IsRailway || player->State == PlayerState::Car) return 0;
    return std::nullopt;
}

std::optional<engine::Vector2> holdButton(const engine::World& world) {
    return MagicStickButtonScript::screenCentre(world);
}

/// The pieces that move on their own or on the hero's steps, or keep a state of their own, and do not add it to
/// the board's hash yet: a board with one of them is not searched. Every piece of today's levels adds its state
/// (kings and queens too: a level where a royal records many spare swipes is searched, and may run out of budget);
/// a new kind is named here until it does.
std::vector<std::string> unmodelled(const engine::World&) { return {}; }

/// On a royal's board where nothing carries the hero (no railway, tunnel, platform or sign), a swipe takes him one
/// tile, or, where something stops him, one along and one aside (a side-step): the fewest such moves around the
/// walls to a character's tile is a bound on the swipes left. Walls never move; blocks may go, and toggle blocks
/// may stand anywhere between their two ends: a side-step may come wherever one of them is or may pass.
std::optional<int> swipesLeft(const engine::World& world) {
    if (!has<Royal>(world) || has<RailwayController>(world) || has<DogTunnelController>(world) ||
        has<TogglePlatformController>(world) || has<DirectionSignController>(world)) {
        return std::nullopt;
    }
    const PlayerController* player = hero(world);
    if (!player) return std::nullopt;
    using Tile = BoardTile;
    std::set<Tile> walls;
    std::set<Tile> stops;
    for (const engine::BoxCollider* box : world.findComponents<engine::BoxCollider>()) {
        const engine::GameObject& object = box->gameObject();
        if (object.layer() != static_cast<int>(Layers::MovementColider)) continue;
        const Tile tile = boardTileOf(object.position().xy());
        stops.insert(tile);
        if (object.name() == wallName) walls.insert(tile);
    }
    if (walls.empty()) return std::nullopt;
    for (const ToggleBlockController* block : world.findComponents<ToggleBlockController>(true)) {
        for (const Tile& tile : block->tilesOnItsWay()) stops.insert(tile);
    }
    const Tile low{walls.begin()->first, std::min_element(walls.begin(), walls.end(), [](Tile a, Tile b) {
                                              return a.second < b.second;
                                          })->second};
    const Tile high{walls.rbegin()->first, std::max_element(walls.begin(), walls.end(), [](Tile a, Tile b) {
                                               return a.second < b.second;
                                           })->second};
    const auto open = [&](Tile t) {
        return t.first >= low.first && t.first <= high.first && t.second >= low.second && t.second <= high.second &&
               walls.count(t) == 0;
    };
    std::set<Tile> exits;
    for (const CharacterController* character : piecesOf(world).characters) {
        const engine::Vector3 c = character->gameObject().position();
        exits.insert({static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y))});
    }
    // Breadth first from the hero.
    constexpr std::array<Tile, 4> ways{Tile{0, 1}, Tile{0, -1}, Tile{-1, 0}, Tile{1, 0}};
    std::map<Tile, int> reached{{boardTileOf(player->gameObject().position().xy()), 0}};
    std::deque<Tile> queue{reached.begin()->first};
    while (!queue.empty()) {
        const Tile at = queue.front();
        queue.pop_front();
        const int swipes = reached[at];
        if (exits.count(at)) return swipes;
        const auto reach = [&](Tile next) {
            if (reached.emplace(next, swipes + 1).second) queue.push_back(next);
        };
        for (const Tile& way : ways) {
            const Tile ahead{at.first + way.first, at.second + way.second};
            if (open(ahead)) reach(ahead);
            if (stops.count(ahead) == 0) continue;
            for (const int side : {-1, 1}) {
                const Tile aside{at.first + way.second * side, at.second + way.first * side};
                const Tile diagonal{ahead.first + way.second * side, ahead.second + way.first * side};
                if (open(aside) && open(diagonal)) reach(diagonal);
            }
        }
    }
    return std::nullopt;
}

/// The level is the player's frontier, as for a player who has just reached it.
void progress(const std::string& scene, engine::PreferenceStore& store) {
    const std::optional<Region> region = LevelProgressionX::readSceneRegion(scene);
    if (!region) return;
    const std::int64_t level = LevelProgressionX::globalLevel(*region, LevelProgressionX::readSceneLevel(scene));
    store.setInt(LevelProgressionX::currentLevelKey, static_cast<int>(level));
}

}  // namespace

bool BoardStateX::isBoard(const engine::World& world) {
    return hero(world) != nullptr && !piecesOf(world).characters.empty();
}

void BoardStateX::install() {
    engine::BoardRules rules;
    rules.isBoard = isBoard;
    rules.describe = describe;
    rules.busy = busy;
    rules.lost = lost;
    rules.won = won;
    rules.progress = progress;
    rules.unmodelled = unmodelled;
    rules.steering = steering;
    rules.holdButton = holdButton;
    rules.swipesLeft = swipesLeft;
    engine::setBoardRules(std::move(rules));
}

}  // namespace sixrealms
