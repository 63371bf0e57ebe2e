// RailwayController.hpp: one railway tile: the directions a car may leave it by, how fast, and its look.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/ErrorOnce.hpp"
#include "engine/core/Math.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/EnumNames.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/view/SpriteRenderer.hpp"

namespace sixrealms {

/// How long a car step leaving the tile takes (the rider owns the durations).
enum class RailwaySpeed : int { slow = 0, normal = 1, fast = 2 };
/// A track piece drawn on the tile.
enum class RailwayDirection : int { up = 0, down = 1, left = 2, right = 3 };
/// Where a single-direction tile lies on its track: its buffer stop is drawn at a start or an end.
enum class RailwayPosition : int { Undefined = 0, start = 1, common = 2, end = 3 };

/// Riders read Autorizations and Speed and find the tile by position or by the trigger they touch. Directions,
/// Position and Speed also pick the tile's look when it is created; the tile has no other behaviour.
class RailwayController : public engine::Component {
public:
    static void describe(engine::Fields<RailwayController>& f) {
        f("Speed", &RailwayController::Speed)("Directions", &RailwayController::Directions)(
            "Position", &RailwayController::Position)("Autorizations", &RailwayController::Autorizations);
    }

    static constexpr std::string_view spritePack = "railway";

    RailwaySpeed Speed = RailwaySpeed::normal;
    /// The track pieces drawn on the tile, in the designer's order; they only choose the sprite.
    std::vector<RailwayDirection> Directions{RailwayDirection::right};
    /// Only a single-direction tile shows it.
    RailwayPosition Position = RailwayPosition::common;
    /// Directions a car may take from this tile, in the designer's order; the first is the tile's first
    /// authorised direction. Levels give every tile at least one.
    std::vector<engine::Vector2> Autorizations;

    void awake() override { RefreshSprite(); }

    /// Shows the catalogue's sprite for Directions: "railway_<speed>_<direction>_<position>" for one direction,
    /// "railway_" + every direction's name in list order for several ("railway_upright"); no change for none.
    /// A tile without a sprite drawer is a bare marker and shows nothing.
    void RefreshSprite();
    /// The name RefreshSprite asks for; empty when Directions is empty.
    std::string spriteName() const;

    /// Autorizations' first element, or zero for a tile authored without any.
    engine::Vector2 firstAutorization() const;

    engine::SpriteRenderer* spriteRenderer() const { return spriteRenderer_.get(); }

private:
    engine::Ref<engine::SpriteRenderer> spriteRenderer_;
    engine::ErrorOnce reported_;
};

}  // namespace sixrealms

template <>
struct engine::EnumNames<sixrealms::RailwaySpeed> {
    static constexpr std::array<std::pair<std::string_view, sixrealms::RailwaySpeed>, 3> values{{
        {"slow", sixrealms::RailwaySpeed::slow},
        {"normal", sixrealms::RailwaySpeed::normal},
        {"fast", sixrealms::RailwaySpeed::fast},
    }};
};

template <>
struct engine::EnumNames<sixrealms::RailwayDirection> {
    static constexpr std::array<std::pair<std::string_view, sixrealms::RailwayDirection>, 4> values{{
        {"up", sixrealms::RailwayDirection::up},
        {"down", sixrealms::RailwayDirection::down},
        {"left", sixrealms::RailwayDirection::left},
        {"right", sixrealms::RailwayDirection::right},
    }};
};

template <>
struct engine::EnumNames<sixrealms::RailwayPosition> {
    static constexpr std::array<std::pair<std::string_view, sixrealms::RailwayPosition>, 4> values{{
        {"Undefined", sixrealms::RailwayPosition::Undefined},
        {"start", sixrealms::RailwayPosition::start},
        {"common", sixrealms::RailwayPosition::common},
        {"end", sixrealms::RailwayPosition::end},
    }};
};
