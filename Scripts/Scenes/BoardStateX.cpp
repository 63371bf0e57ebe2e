// BoardStateX.cpp: the board as the hero, the follower and the pieces under "Items" and "Enemies" leave it.
#include "Scripts/Scenes/BoardStateX.hpp"

#include <cmath>
#include <string_view>
#include <vector>

#include "Scripts/Character/CharacterController.hpp"
#include "Scripts/Character/FollowerController.hpp"
#include "Scripts/Extensions/MarkerLookup.hpp"
#include "Scripts/Player/PlayerController.hpp"
#include "Scripts/Scenes/GamepadController.hpp"
#include "Scripts/Scenes/MovementManager.hpp"
#include "engine/headless/BoardState.hpp"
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
    }
    for (const FollowerController* follower : piecesOf(world).followers) {
        hash.add(follower->gameObject().position());
        hash.add(static_cast<int>(follower->State));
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
    engine::setBoardRules(std::move(rules));
}

}  // namespace sixrealms
