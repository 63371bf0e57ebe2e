// DirectionSignController.cpp: the sign's arrow, chosen from its direction.
#include "Scripts/Items/DirectionSignController.hpp"

#include <string>
#include <string_view>

#include "Scripts/Scenes/ResourcesManager.hpp"
#include "engine/core/Log.hpp"
#include "engine/view/SpriteRenderer.hpp"

namespace sixrealms {

namespace {

/// The arrow's name part, or empty for a direction that is none of the four.
std::string_view arrowName(engine::Vector2 direction) {
    if (direction.x == 1.0f) return "right";
    if (direction.x == -1.0f) return "left";
    if (direction.y == 1.0f) return "up";
    if (direction.y == -1.0f) return "down";
    return {};
}

}  // namespace

void DirectionSignController::UpdateDirectionSprite() {
    spriteRenderer_ = gameObject().getComponentInChildren<engine::SpriteRenderer>();
    const std::string_view arrow = arrowName(Direction);
    engine::SpriteRenderer* renderer = spriteRenderer_.get();
    if (arrow.empty() || !renderer) return;
    const ResourcesManager* catalogue = ResourcesManager::Instance.get();
    const engine::SpriteAsset* sprite = catalogue ? catalogue->GetSprite("tundra_directionsign", arrow) : nullptr;
    if (!sprite) {
        // The sign still works without its arrow: walkers read it by position.
        engine::Log::error("DirectionSignController on \"" + gameObject().path() +
                           "\" finds no sprite \"tundra_directionsign_" + std::string(arrow) +
                           "\"; the sign keeps its authored look");
        return;
    }
    renderer->sprite = sprite->name;
}

}  // namespace sixrealms
