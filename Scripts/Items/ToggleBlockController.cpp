// ToggleBlockController.cpp: the block's links to its switches, its three handlers, its display and its slides.
#include "Scripts/Items/ToggleBlockController.hpp"

#include <algorithm>
#include <string>

#include "Scripts/Extensions/TileMove.hpp"
#include "Scripts/Items/PressButtonController.hpp"
#include "Scripts/Items/ToggleButtonController.hpp"
#include "Scripts/Scenes/SpriteLookX.hpp"

namespace sixrealms {

namespace {

// Slides a block between its starting place and EndPos when switches of its own colour ask for it.
// start links the buttons and crystals found under the block's parent, and their events lead to
// three handlers: a toggle button sends the block back and forth, a press button sends it out
// once, and crystals open it after a confirmation wait when none is off. The three ways end in
// Slide, which raises Toggled on arrival.
constexpr const char* blockType = "block";

}  // namespace

void ToggleBlockController::start() {
    // Must come before RefreshSprite, because the sprite's name depends on whether crystals were
    // linked and on their count.
    linkSwitches();
    startPos_ = gameObject().position().xy();
    RefreshSprite();
}

void ToggleBlockController::linkSwitches() {
    const engine::GameObject* parent = gameObject().parent();
    // Switches are searched for under the parent, so a block without one stays unlinked.
    if (!parent) return;
    for (ToggleButtonController* button : parent->getComponentsInChildren<ToggleButtonController>()) {
        if (button->Color == Color) button->Toggled.subscribe(this, &ToggleBlockController::onButtonToggled);
    }
    for (PressButtonController* button : parent->getComponentsInChildren<PressButtonController>()) {
        if (button->Color == Color) button->Pressed.subscribe(this, &ToggleBlockController::onPressed);
    }
    for (ToggleCrystalController* crystal : parent->getComponentsInChildren<ToggleCrystalController>()) {
        if (crystal->Color == Color) toggleCrystals_.emplace_back(crystal);
    }
    if (toggleCrystals_.empty()) return;
    // Starts as if every linked crystal were off; onCrystalToggled later counts the real states,
    // and the number rises by one for each crystal switched on.
    toggleCrystalCount_ = std::max(0, crystalSlots - static_cast<int>(toggleCrystals_.size()));
    for (const engine::Ref<ToggleCrystalController>& crystal : toggleCrystals_) {
        crystal->Toggled.subscribe(this, &ToggleBlockController::onCrystalToggled);
    }
}

void ToggleBlockController::onButtonToggled(engine::Object* /*sender*/) {
    const bool wasMoved = isMoved_;
    // Flipped before the slide has begun, so isMoved_ tells where the block is bound, not where it
    // is.
    isMoved_ = !isMoved_;
    if (wasMoved) {
        routines_.start(*this, Slide(EndPos, startPos_));
    } else {
        routines_.start(*this, Slide(startPos_, EndPos));
    }
}

void ToggleBlockController::onPressed() {
    // Works one way: further presses do nothing, nor does a press after a toggle button has sent
    // the block out.
    if (isMoved_) return;
    isMoved_ = true;
    routines_.start(*this, Slide(startPos_, EndPos));
}

void ToggleBlockController::onCrystalToggled(engine::Object* /*sender*/) {
    // More crystals than slots would read below "block0": the display stops there.
    toggleCrystalCount_ = std::max(0, crystalSlots - crystalsOff());
    RefreshSprite();
    if (allCrystalsOn()) routines_.start(*this, Confirmation());
}

int ToggleBlockController::crystalsOff() const {
    return static_cast<int>(std::count_if(toggleCrystals_.begin(), toggleCrystals_.end(),
                                          [](const engine::Ref<ToggleCrystalController>& crystal) {
                                              // A crystal that is gone does not count as off, so
                                              // it cannot keep the block shut.
                                              return crystal && !crystal->IsToggled;
                                          }));
}

bool ToggleBlockController::allCrystalsOn() const { return crystalsOff() == 0; }

void ToggleBlockController::stopListeningToCrystals() {
    for (const engine::Ref<ToggleCrystalController>& crystal : toggleCrystals_) {
        if (crystal) crystal->Toggled.unsubscribe(this, &ToggleBlockController::onCrystalToggled);
    }
}

engine::Routine ToggleBlockController::Confirmation() {
    co_await engine::waitSeconds(confirmationSeconds);
    // A crystal let go meanwhile cancels the opening.
    if (!allCrystalsOn()) co_return;
    // From here on the crystals have no more say: letting one go neither changes the display nor
    // brings the block back.
    stopListeningToCrystals();
    opened_ = true;
    co_await Slide(startPos_, EndPos);
}

engine::Routine ToggleBlockController::Slide(engine::Vector2 from, engine::Vector2 to) {
    co_await engine::waitSeconds(slidePauseSeconds);
    co_await TileMove::glide(engine::Ref<engine::GameObject>(gameObject()), TileStep{from, to},
                             GlideTiming::of(MoveTime));
    // Raised after the pause and the glide, for the way back as well as the way out.
    Toggled.raise(this);
}

void ToggleBlockController::addBoardState(engine::BoardHash& hash) const {
    hash.add(isMoved_);
    hash.add(opened_);
    hash.add(toggleCrystalCount_);
}

void ToggleBlockController::RefreshSprite() {
    if (!spriteRenderer_) spriteRenderer_ = gameObject().getComponentInChildren<engine::SpriteRenderer>();
    std::string type = blockType;
    // Without crystals the type is plain "block"; with them the count follows, so a count of 2
    // gives "block2".
    if (!toggleCrystals_.empty()) type += std::to_string(toggleCrystalCount_);
    SpriteLookX::show(*this, spriteRenderer_.get(),
                      SpriteLookX::name({SpriteLookX::regionPack(Region, spritePackSuffix), type,
                                         std::to_string(colorIndex(Color))}),
                      reported_);
}

// Lists the whole rectangle between both ends, ends included, whichever lies lower. From (4, 5) to
// (2, 5) it gives (2, 5), (3, 5) and (4, 5). startPos_ is set in start, so call it after that.
std::vector<BoardTile> ToggleBlockController::tilesOnItsWay() const {
    const BoardTile from = boardTileOf(startPos_);
    const BoardTile to = boardTileOf(EndPos);
    std::vector<BoardTile> tiles;
    for (int x = std::min(from.first, to.first); x <= std::max(from.first, to.first); ++x) {
        for (int y = std::min(from.second, to.second); y <= std::max(from.second, to.second); ++y) {
            tiles.push_back({x, y});
        }
    }
    return tiles;
}

}  // namespace sixrealms
