// BoardStateX.cpp: the board as the hero, the follower and the pieces under "Items" and "Enemies" leave it.
#include "Scripts/Scenes/BoardStateX.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "Scripts/Character/CharacterController.hpp"
#include "Scripts/Character/DogController.hpp"
#include "Scripts/Character/FollowerController.hpp"
#include "Scripts/Enemies/EnemyController.hpp"
#include "Scripts/Enemies/Royal.hpp"
#include "Scripts/Items/BlockController.hpp"
#include "Scripts/Items/DogTunnelController.hpp"
#include "Scripts/Items/DogTunnelDirectionController.hpp"
#include "Scripts/Items/PressButtonController.hpp"
#include "Scripts/Items/RailwayController.hpp"
#include "Scripts/Items/SwordController.hpp"
#include "Scripts/Items/ToggleBlockController.hpp"
#include "Scripts/Items/ToggleButtonController.hpp"
#include "Scripts/Items/ToggleCrystalController.hpp"
#include "Scripts/Items/TogglePlatformController.hpp"
#include "Scripts/Extensions/BusyRoutines.hpp"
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

/// A railway tile a car may leave by more than one way: there the player steers the car by holding the finger
/// while it rides, a move the solver does not make.
bool hasRailwayCrossing(const engine::World& world) {
    const std::vector<RailwayController*> railways = world.findComponents<RailwayController>(true);
    return std::any_of(railways.begin(), railways.end(),
                       [](const RailwayController* railway) { return railway->Autorizations.size() > 1; });
}

/// The pieces that move on their own or on the hero's steps, or keep a state of their own, and do not add it to
/// the board's hash yet, and the magic stick, which the level tools cannot hold yet (their moves are swipes and
/// waits): a board with one of them is not searched.
std::vector<std::string> unmodelled(const engine::World& world) {
    const std::pair<const char*, bool (*)(const engine::World&)> pieces[] = {
        {"kings and queens", has<Royal>},
        {"railway crossings", hasRailwayCrossing},
        {"the magic stick", has<MagicStickButtonScript>},
    };
    std::vector<std::string> found;
    for (const auto& [name, present] : pieces) {
        if (present(world)) found.emplace_back(name);
    }
    return found;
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
    engine::setBoardRules(std::move(rules));
}

}  // namespace sixrealms
