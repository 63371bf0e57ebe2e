// ToggleCrystalController.cpp: the crystal's count of what stands on it, and its look.
#include "Scripts/Items/ToggleCrystalController.hpp"

#include <string>

#include "Scripts/Scenes/SpriteLookX.hpp"
#include "engine/scene/World.hpp"

namespace sixrealms {

namespace {

constexpr const char* crystalType = "crystal";

}  // namespace

void ToggleCrystalController::onTriggerEnter(engine::BoxCollider& /*other*/) {
    // Two arrivals take the count from 0 to 1, which raises Toggled, then from 1 to 2, which is
    // silent.
    ++insider_;
    if (insider_ > 1) return;
    IsToggled = true;
    Toggled.raise(this);
}

void ToggleCrystalController::onTriggerExit(engine::BoxCollider& /*other*/) {
    --insider_;
    if (insider_ >= 1) return;
    // The state is set before the event, as on entry, because listeners may read IsToggled from
    // the sender. With two standing on it, the first exit leaves 1 and returns above; the second
    // leaves 0 and gets here.
    IsToggled = false;
    Toggled.raise(this);
}

void ToggleCrystalController::RefreshSprite() {
    if (!spriteRenderer_) spriteRenderer_ = gameObject().getComponentInChildren<engine::SpriteRenderer>();
    SpriteLookX::show(*this, spriteRenderer_.get(),
                      SpriteLookX::name({SpriteLookX::regionPack(Region, spritePackSuffix), crystalType,
                                         std::to_string(colorIndex(Color))}),
                      reported_);
}

void ToggleCrystalController::Destroy() { world().destroy(gameObject()); }

}  // namespace sixrealms
