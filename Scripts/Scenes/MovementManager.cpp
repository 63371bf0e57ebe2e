// MovementManager.cpp: one manager for the whole game; later scenes' copies only reset its moving platforms.
#include "Scripts/Scenes/MovementManager.hpp"

#include <algorithm>

#include "engine/scene/World.hpp"

namespace sixrealms {

// The comparison with this matters when Initialize() is called again on the manager that already
// is Instance: it goes through becomeInstance() once more instead of destroying itself.
void MovementManager::Initialize() {
    MovementManager* survivor = Instance.get();
    if (survivor && survivor != this) {
        resetSurvivorAndLeave(*survivor);
    } else {
        becomeInstance();
    }
}

void MovementManager::resetSurvivorAndLeave(MovementManager& survivor) {
    // The survivor outlives the scene whose platforms it listed, so the list is emptied for the
    // new scene. Its layer masks stay as they are; this copy's masks are dropped with its object.
    survivor.PlatformInMotion.clear();
    world().destroy(gameObject());
}

void MovementManager::becomeInstance() {
    Instance = this;
    // Scenes author the manager as a root; the engine logs a manager placed under another object and lets it go.
    world().keepAcrossSceneLoads(gameObject());
    PlatformInMotion.clear();
}

bool MovementManager::isInMotion(const engine::GameObject* platform) const {
    // Without this test a null platform would match an entry whose object is gone, since such a
    // Ref also gives null.
    if (!platform) return false;
    return std::any_of(PlatformInMotion.begin(), PlatformInMotion.end(),
                       [platform](const engine::Ref<engine::GameObject>& p) { return p.get() == platform; });
}

void MovementManager::addPlatformInMotion(engine::GameObject& platform) { PlatformInMotion.emplace_back(platform); }

// Only the first matching entry goes. With A listed twice, one call leaves A in motion until its
// second move ends as well.
void MovementManager::removePlatformInMotion(const engine::GameObject& platform) {
    const auto isThePlatform = [&platform](const engine::Ref<engine::GameObject>& p) { return p.get() == &platform; };
    const auto entry = std::find_if(PlatformInMotion.begin(), PlatformInMotion.end(), isThePlatform);
    if (entry != PlatformInMotion.end()) PlatformInMotion.erase(entry);
    std::erase_if(PlatformInMotion, [](const engine::Ref<engine::GameObject>& p) { return !p; });
}

// A piece at the root has no parent, and isInMotion() answers false for that null.
bool MovementManager::isParentInMotion(const engine::GameObject& piece) {
    const MovementManager* manager = Instance.get();
    return manager != nullptr && manager->isInMotion(piece.parent());
}

std::function<bool()> MovementManager::carriedPlatformRule(engine::GameObject& piece) {
    // The rule holds a Ref and not the reference itself, because it may be called after the piece
    // is destroyed; it then answers false.
    engine::Ref<engine::GameObject> carried(piece);
    return [carried] {
        const engine::GameObject* object = carried.get();
        return object != nullptr && isParentInMotion(*object);
    };
}

engine::LayerMask MovementManager::movementColliderMask() {
    const MovementManager* manager = Instance.get();
    return manager ? manager->MovementCollider : engine::LayerMask{};
}

}  // namespace sixrealms
