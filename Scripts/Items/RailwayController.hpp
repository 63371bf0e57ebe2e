// RailwayController.hpp: one railway tile: the directions a car may leave it by and how fast.
#pragma once

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/EnumNames.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

/// How long a car step leaving the tile takes (the rider owns the durations).
enum class RailwaySpeed : int { slow = 0, normal = 1, fast = 2 };

/// Riders read Autorizations and Speed and find the tile by position or by the trigger they touch. The tile's
/// look (track pieces, place on its track) comes with the full railway.
class RailwayController : public engine::Component {
public:
    static void describe(engine::Fields<RailwayController>& f) {
        f("Speed", &RailwayController::Speed)("Autorizations", &RailwayController::Autorizations);
    }

    RailwaySpeed Speed = RailwaySpeed::normal;
    /// Directions a car may take from this tile, in the designer's order; the first is the tile's first
    /// authorised direction. Levels give every tile at least one.
    std::vector<engine::Vector2> Autorizations;

    /// Autorizations' first element, or zero for a tile authored without any.
    engine::Vector2 firstAutorization() const;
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
