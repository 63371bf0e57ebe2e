// ToggleButtonController.hpp: a switch that flips at every walk-on and moves the blocks and bridges of its colour.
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

/// Buttons of one colour link when the scene starts: each listens to the others in its parent's subtree and,
/// when it has a great-grandparent, in that one's subtree too. A button found in both is heard twice, so its
/// walk-ons leave this one as it was. A linked flip raises nothing: a toggle spreads one link, no further.
class ToggleButtonController : public engine::Component, public engine::BoardStatePart {
public:
    static void describe(engine::Fields<ToggleButtonController>& f) {
        f("IsToggled", &ToggleButtonController::IsToggled)("Region", &ToggleButtonController::Region)(
            "Color", &ToggleButtonController::Color);
    }

    static constexpr const char* spritePackSuffix = "_toggle";

    bool IsToggled = false;
    sixrealms::Region Region = sixrealms::Region::Forest;
    ItemColor Color = ItemColor::Gray;

    /// Raised when something walks onto this button; the sender is the button.
    EventHandler Toggled;

    void start() override;
    void addBoardState(engine::BoardHash& hash) const override { hash.add(IsToggled); }
    void onTriggerEnter(engine::BoxCollider& other) override;

    /// Shows "button_up" while toggled and "button_down" otherwise, in the colour's index.
    void RefreshSprite();

private:
    void linkWithButtonsUnder(const engine::GameObject* ancestor);
    /// Another button of the colour was walked on.
    void onLinkedToggled(engine::Object* sender);
    void flip();

    engine::Ref<engine::SpriteRenderer> spriteRenderer_;
    engine::ErrorOnce reported_;
};

}  // namespace sixrealms
