// RailwayController.cpp: what a rider reads from a railway tile, and the tile's look.
#include "Scripts/Items/RailwayController.hpp"

#include "Scripts/Scenes/SpriteLookX.hpp"
#include "engine/scene/GameObject.hpp"

namespace sixrealms {
namespace {

/// A crossing's name part: every direction's name in list order, without separator ("upright").
std::string joined(const std::vector<RailwayDirection>& directions) {
    std::string typeName;
    for (RailwayDirection direction : directions) typeName += engine::enumName(direction);
    return typeName;
}

}  // namespace

std::string RailwayController::spriteName() const {
    if (Directions.empty()) return {};
    const std::string pack(spritePack);
    if (Directions.size() > 1) return pack + "_" + joined(Directions);
    return pack + "_" + engine::enumName(Speed) + "_" + engine::enumName(Directions.front()) + "_" +
           engine::enumName(Position);
}

void RailwayController::RefreshSprite() {
    spriteRenderer_ = gameObject().getComponentInChildren<engine::SpriteRenderer>();
    if (Directions.empty() || !spriteRenderer_) return;
    SpriteLookX::show(*this, spriteRenderer_.get(), spriteName(), reported_);
}

engine::Vector2 RailwayController::firstAutorization() const {
    return Autorizations.empty() ? engine::Vector2::zero() : Autorizations.front();
}

}  // namespace sixrealms
