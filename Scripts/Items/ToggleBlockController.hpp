// ToggleBlockController.hpp: a piece of wall that slides between two places when the switches of its colour act.
#pragma once

#include <vector>

#include "Scripts/Extensions/BoardTile.hpp"
#include "Scripts/Extensions/BusyRoutines.hpp"
#include "Scripts/Extensions/ItemColor.hpp"
#include "Scripts/Extensions/MoveEventHandler.hpp"
#include "Scripts/Extensions/Region.hpp"
#include "Scripts/Items/ToggleCrystalController.hpp"
#include "engine/core/ErrorOnce.hpp"
#include "engine/core/Math.hpp"
#include "engine/headless/BoardState.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/scene/Routine.hpp"
#include "engine/view/SpriteRenderer.hpp"

namespace sixrealms {

/// Hears the switches of its colour in its parent's subtree, found when the scene starts: every toggle-button
/// walk-on sends it to its other end, a press button sends it once to EndPos, and its crystals open it (to
/// EndPos, once) when all of them are held for the confirmation time. A slide tests nothing in its way, and a
/// new one does not stop one under way: both place the block each frame, and the later one ends last.
class ToggleBlockController : public engine::Component, public engine::BoardStatePart {
public:
    static void describe(engine::Fields<ToggleBlockController>& f) {
        f("MoveTime", &ToggleBlockController::MoveTime)("EndPos", &ToggleBlockController::EndPos)(
            "Region", &ToggleBlockController::Region)("Color", &ToggleBlockController::Color);
    }

    static constexpr const char* spritePackSuffix = "_toggle";
    /// The display has four slots; slots no crystal owns are lit from the start.
    static constexpr int crystalSlots = 4;
    /// The pause before a slide moves the block.
    static constexpr float slidePauseSeconds = 0.3f;
    /// All crystals must stay held this long for the block to open.
    static constexpr float confirmationSeconds = 0.05f;

    float MoveTime = 0.2f;
    /// The other end of the slide, a world position.
    engine::Vector2 EndPos;
    sixrealms::Region Region = sixrealms::Region::Forest;
    ItemColor Color = ItemColor::Gray;

    /// Raised when a slide ends; the sender is the block.
    EventHandler Toggled;

    void start() override;

    /// "block" in the colour's index, or "block0" … "block4" (the lit slots) for a block with crystals.
    void RefreshSprite();

    /// Moved or not, its lit slots and whether its crystals still count (its place the board already holds).
    void addBoardState(engine::BoardHash& hash) const override;
    /// While a slide or a crystals' confirmation is under way.
    bool boardBusy() const override { return routines_.any(*this); }

    bool isMoved() const { return isMoved_; }
    engine::Vector2 startPos() const { return startPos_; }
    /// Every tile it may stand on: a slide passes all of them between its two ends.
    std::vector<BoardTile> tilesOnItsWay() const;
    int toggleCrystalCount() const { return toggleCrystalCount_; }

private:
    void linkSwitches();
    void onButtonToggled(engine::Object* sender);
    void onPressed();
    void onCrystalToggled(engine::Object* sender);
    int crystalsOff() const;
    bool allCrystalsOn() const;
    void stopListeningToCrystals();

    engine::Routine Confirmation();
    engine::Routine Slide(engine::Vector2 from, engine::Vector2 to);

    bool isMoved_ = false;
    /// The crystals opened it: they count no more.
    bool opened_ = false;
    BusyRoutines routines_;
    engine::Vector2 startPos_;
    int toggleCrystalCount_ = crystalSlots;
    std::vector<engine::Ref<ToggleCrystalController>> toggleCrystals_;
    engine::Ref<engine::SpriteRenderer> spriteRenderer_;
    engine::ErrorOnce reported_;
};

}  // namespace sixrealms
