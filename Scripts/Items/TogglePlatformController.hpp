// TogglePlatformController.hpp: a bridge over a hole that slides to the zone's other end at each button walk-on.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "Scripts/Extensions/BusyRoutines.hpp"
#include "Scripts/Extensions/ITogglePlatform.hpp"
#include "Scripts/Extensions/ItemColor.hpp"
#include "Scripts/Extensions/MoveEventHandler.hpp"
#include "Scripts/Extensions/Region.hpp"
#include "Scripts/Extensions/TriggerListener.hpp"
#include "engine/core/ErrorOnce.hpp"
#include "engine/core/Math.hpp"
#include "engine/headless/BoardState.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/EnumNames.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/scene/Routine.hpp"
#include "engine/view/SpriteRenderer.hpp"

namespace sixrealms {

class PlayerController;

/// `Horizontal`: a horizontal bar that slides up; `Vertical`: a vertical bar that slides right; `Border`: a bar
/// 11 tiles long that slides 11 tiles to the right.
enum class TogglePlatformType : int { Horizontal = 0, Vertical = 1, Border = 2 };

/// The bar's length: 3, 5 or 11 tiles (a `Border` bar is always 11).
enum class TogglePlatformSize : int { Little = 0, Big = 1, Enormous = 2 };

/// Where the bridge and its hole stand, from the zone's lower-left corner, its length along the slide (bridge
/// strip included) and the tiles at the zone's far end that are never hole. Positions are centres; scales are
/// sizes in tiles, never below 0.
struct TogglePlatformGeometry {
    engine::Vector2 spriteSize;    // spriteColNumber x spriteRowNumber
    engine::Vector2 zoneSize;      // zoneColNumber x zoneRowNumber
    engine::Vector2 bridgeColliderSize;
    std::string spriteGroup;
    engine::Vector2 platformStartPos;
    engine::Vector2 platformEndPos;
    engine::Vector2 holeStartPos;
    engine::Vector2 holeEndPos;
    engine::Vector2 holeSetUpScale;
    engine::Vector2 holeSlideCentre;
    /// The slide centre keeps the controller's own depth instead of depth 0.
    bool holeSlideAtOwnDepth = false;
    engine::Vector2 holeSlideScale;
    engine::Vector2 holeAfterSlideScale;

    static TogglePlatformGeometry of(TogglePlatformType type, TogglePlatformSize size, engine::Vector2 corner,
                                     float line, float holeInactive);
    /// The bar's length in tiles.
    static float barLength(TogglePlatformSize size);
};

/// The tree holds two box colliders: the first is the hole's (a one-tile box at scale 1, so its scale is its size),
/// the second the bridge's, whose object (named "Platform") moves and carries the pieces that step on it. While
/// a slide runs (0.3 s pause, MoveTime of slide, 0.1 s settle) the bridge is listed in
/// MovementManager::PlatformInMotion and the hole covers the whole zone; a second slide started meanwhile runs
/// beside the first and lists the bridge a second time.
class TogglePlatformController : public engine::Component,
                                 public TriggerListener,
                                 public ITogglePlatform,
                                 public engine::BoardStatePart {
public:
    static void describe(engine::Fields<TogglePlatformController>& f) {
        f("MoveTime", &TogglePlatformController::MoveTime)(
            "IsParcelAtTheEnd", &TogglePlatformController::IsParcelAtTheEnd)(
            "HoleInactive", &TogglePlatformController::HoleInactive)("Type", &TogglePlatformController::Type)(
            "Size", &TogglePlatformController::Size)("Region", &TogglePlatformController::Region)(
            "Color", &TogglePlatformController::Color)("Line", &TogglePlatformController::Line);
    }

    static constexpr const char* spritePackSuffix = "_platform";
    static constexpr float slidePauseSeconds = 0.3f;
    static constexpr float settleSeconds = 0.1f;

    float MoveTime = 0.2f;
    /// The bridge starts at the zone's far end.
    bool IsParcelAtTheEnd = false;
    /// Tiles at the far end of the zone that are never hole.
    float HoleInactive = 0.0f;
    TogglePlatformType Type = TogglePlatformType::Horizontal;
    TogglePlatformSize Size = TogglePlatformSize::Little;
    sixrealms::Region Region = sixrealms::Region::Forest;
    ItemColor Color = ItemColor::Gray;
    /// The zone's length in tiles along the slide, bridge strip included.
    float Line = 5.0f;
    /// The hero, found by its tag when the platform is created.
    engine::Ref<sixrealms::PlayerController> PlayerController;

    /// Raised when a slide starts and when it ends; the sender is the platform.
    EventHandler Toggled;

    void awake() override;
    void start() override { RefreshControle(); }

    /// Computes the geometry, sizes the bridge's collider and sprite, and places bridge and hole at their end.
    void RefreshControle();

    /// At the end or not, and the hole's size and whether it blocks (the bridge's and the hole's places the board
    /// already holds).
    void addBoardState(engine::BoardHash& hash) const override;
    /// While a slide runs, settle included.
    bool boardBusy() const override { return routines_.any(*this); }

    void triggerEnter(engine::BoxCollider& other) override;
    void triggerExit(engine::BoxCollider& other) override;

    bool isMoved() const { return isMoved_; }
    const TogglePlatformGeometry& geometry() const { return geometry_; }
    engine::GameObject* platform() const { return platform_.get(); }

private:
    void findBridge();
    void linkButtons();
    void onButtonToggled(engine::Object* sender);
    bool heroWouldLeaveItsFollower() const;
    bool pairingEnemiesRefuse() const;
    bool isInMotion() const;
    bool mayRide(engine::BoxCollider& other) const;
    /// Places the hole's centre and gives it its size in tiles; a hole of no size covers nothing.
    void shapeHole(engine::Vector2 centre, engine::Vector2 scale, bool atOwnDepth = false);

    engine::Routine Slide(engine::Vector2 from, engine::Vector2 to, engine::Vector2 holeCentre);

    bool isMoved_ = false;
    BusyRoutines routines_;
    TogglePlatformGeometry geometry_;
    engine::Ref<engine::GameObject> platform_;
    engine::Ref<engine::SpriteRenderer> spriteRenderer_;
    engine::Ref<engine::BoxCollider> holeCollider_;
    engine::Ref<engine::BoxCollider> toggleButtonCollider_;
    engine::ErrorOnce reported_;
};

}  // namespace sixrealms

template <>
struct engine::EnumNames<sixrealms::TogglePlatformType> {
    static constexpr std::array<std::pair<std::string_view, sixrealms::TogglePlatformType>, 3> values{{
        {"Horizontal", sixrealms::TogglePlatformType::Horizontal},
        {"Vertical", sixrealms::TogglePlatformType::Vertical},
        {"Border", sixrealms::TogglePlatformType::Border},
    }};
};

template <>
struct engine::EnumNames<sixrealms::TogglePlatformSize> {
    static constexpr std::array<std::pair<std::string_view, sixrealms::TogglePlatformSize>, 3> values{{
        {"Little", sixrealms::TogglePlatformSize::Little},
        {"Big", sixrealms::TogglePlatformSize::Big},
        {"Enormous", sixrealms::TogglePlatformSize::Enormous},
    }};
};
