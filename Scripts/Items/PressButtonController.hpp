// PressButtonController.hpp: a one-shot plate: the first piece allowed on it presses it, it sinks and is gone.
#pragma once

#include <string>
#include <string_view>

#include "Scripts/Extensions/Region.hpp"
#include "Scripts/Extensions/ItemColor.hpp"
#include "Scripts/Extensions/BusyRoutines.hpp"
#include "engine/core/ErrorOnce.hpp"
#include "engine/headless/BoardState.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Event.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/scene/Routine.hpp"
#include "engine/view/SpriteRenderer.hpp"

namespace sixrealms {

/// The hero, the queen, a king, and waiting and magnet enemies press it; the follower, dogs, the sword and
/// other enemies do not. The first press tells every listener at once, before the plate has even sunk; later
/// ones do nothing. Its look is the region's "_toggle" pack, type "minibutton", group "up" or "down", index Color.
class PressButtonController : public engine::Component, public engine::BoardStatePart {
public:
    static void describe(engine::Fields<PressButtonController>& f) {
        f("Region", &PressButtonController::Region)("Color", &PressButtonController::Color);
        f.operation("Press", &PressButtonController::Press);
    }

    static constexpr float sinkSeconds = 0.2f;
    static constexpr float goneSeconds = 0.1f;

    sixrealms::Region Region = sixrealms::Region::Forest;
    ItemColor Color = ItemColor::Gray;

    /// Raised once, at the first press.
    engine::Event<> Pressed;

    void start() override { RefreshSprite(); }
    void addBoardState(engine::BoardHash& hash) const override { hash.add(isPressed_); }
    /// While it sinks, until it is gone.
    bool boardBusy() const override { return routines_.any(*this); }
    void onTriggerEnter(engine::BoxCollider& other) override;

    /// Shows the "up" sprite.
    void RefreshSprite();
    /// What an accepted step does: the press, the sinking and the event, once.
    void Press();
    /// True for the names of the pieces that may press it.
    static bool pressesButtons(std::string_view name);
    bool isPressed() const { return isPressed_; }

private:
    engine::Routine sink();
    void showSprite(std::string_view group);

    bool isPressed_ = false;
    BusyRoutines routines_;
    engine::Ref<engine::SpriteRenderer> spriteRenderer_;
    engine::ErrorOnce reported_;
};

}  // namespace sixrealms
