// ToggleCrystalController.hpp: a pressure plate that is on while anything stands on it.
#pragma once

#include "Scripts/Extensions/ItemColor.hpp"
#include "Scripts/Extensions/MoveEventHandler.hpp"
#include "Scripts/Extensions/Region.hpp"
#include "engine/core/ErrorOnce.hpp"
#include "engine/headless/BoardState.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/view/SpriteRenderer.hpp"

namespace sixrealms {

/// Counts the colliders inside its trigger, whatever they are: on from the first one in to the last one out,
/// raising Toggled once at each of those two moments.
class ToggleCrystalController : public engine::Component, public engine::BoardStatePart {
public:
    static void describe(engine::Fields<ToggleCrystalController>& f) {
        f("IsToggled", &ToggleCrystalController::IsToggled)("Region", &ToggleCrystalController::Region)(
            "Color", &ToggleCrystalController::Color);
    }

    static constexpr const char* spritePackSuffix = "_toggle";

    bool IsToggled = false;
    sixrealms::Region Region = sixrealms::Region::Forest;
    ItemColor Color = ItemColor::Gray;

    /// Raised when the crystal turns on or off; the sender is the crystal.
    EventHandler Toggled;

    void start() override { RefreshSprite(); }
    /// On or off, and how many stand on it.
    void addBoardState(engine::BoardHash& hash) const override {
        hash.add(IsToggled);
        hash.add(insider_);
    }
    void onTriggerEnter(engine::BoxCollider& other) override;
    void onTriggerExit(engine::BoxCollider& other) override;

    /// Shows "crystal" in the colour's index; the look does not change with the state.
    void RefreshSprite();
    /// Removes the crystal's object from the scene.
    void Destroy();

    int insider() const { return insider_; }

private:
    int insider_ = 0;
    engine::Ref<engine::SpriteRenderer> spriteRenderer_;
    engine::ErrorOnce reported_;
};

}  // namespace sixrealms
