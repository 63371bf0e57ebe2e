// BoardStateX.cpp: the board as the hero, the follower and the pieces under "Items" and "Enemies" leave it.
#include "Scripts/Scenes/BoardStateX.hpp"

#include <cmath>
#include <string_view>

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
    for (const FollowerController* follower : world.findComponents<FollowerController>()) {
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
    for (const CharacterController* character : world.findComponents<CharacterController>()) {
        const engine::Vector3 c = character->gameObject().position();
        if (std::floor(c.x) == at.x && std::floor(c.y) == at.y) return true;
    }
    return false;
}

}  // namespace

bool BoardStateX::isBoard(const engine::World& world) {
    return hero(world) != nullptr && !world.findComponents<CharacterController>().empty();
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
