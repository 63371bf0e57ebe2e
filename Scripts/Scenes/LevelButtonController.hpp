// LevelButtonController.hpp: one button of a level-selection scene: locked, frontier or finished, and its level entry.
#pragma once

#include <string>

#include "Scripts/Extensions/Region.hpp"
#include "engine/core/ErrorOnce.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/ui/Image.hpp"
#include "engine/view/SpriteRenderer.hpp"

namespace sixrealms {

/// The button's look comes from the region's "<region>_button" sprites; the first label of its tree shows the
/// level's number. A locked level loses its touch area, so only the frontier and finished levels react: pressed
/// look while the finger is down, and the level loads half a second after a release on the button. A finger that
/// slides off first loads nothing. Releasing on a level this build does not ship writes "COMING_SOON" on the
/// scene's label named "ComingSoon" instead.
class LevelButtonController : public engine::Component {
public:
    static constexpr int lockedSprite = 0;
    static constexpr int frontierSprite = 1;
    static constexpr int finishedSprite = 3;
    /// The pressed look follows each rest look.
    static constexpr int pressedSpriteOffset = 1;
    static constexpr const char* spritePackSuffix = "_button";
    /// A level of the game that this build does not ship yet says so on the selection's notice label.
    static constexpr const char* noticeLabelName = "ComingSoon";
    static constexpr const char* stringTable = "MainTable";
    static constexpr const char* comingSoonKey = "COMING_SOON";

    /// Scene level 1 … 50 within the region.
    int Level = 0;
    sixrealms::Region Region = sixrealms::Region::Forest;

    static void describe(engine::Fields<LevelButtonController>& f) {
        f("Level", &LevelButtonController::Level)("Region", &LevelButtonController::Region);
    }

    void start() override;
    void onPointerDown(const engine::PointerEventData& event) override;
    void onPointerUp(const engine::PointerEventData& event) override;
    void onPointerExit(const engine::PointerEventData& event) override;

    /// The rest look: 0 locked, 1 frontier, 3 finished.
    int spriteIndex() const { return spriteIndex_; }
    bool isPointerDown() const { return isPointerDown_; }
    /// "forest_button" and so on.
    std::string spritePack() const;

private:
    void refresh();
    void showNumber();
    bool levelIsBuilt() const;
    void sayComingSoon();
    void showSprite(int index);
    void setTouchArea(bool enabled);
    /// The sprite field of the first SpriteRenderer of the tree (else its first Image), looked up on first use.
    std::string* shownSprite();
    void reportOnce(const std::string& message);

    int spriteIndex_ = lockedSprite;
    bool isPointerDown_ = false;
    bool noticeMissingLogged_ = false;
    engine::Ref<engine::SpriteRenderer> spriteRenderer_;
    engine::Ref<engine::Image> image_;
    engine::ErrorOnce reported_;
};

}  // namespace sixrealms
