// Region.hpp: the six regions of fifty levels each, and the settings village that follows them.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/scene/EnumNames.hpp"

namespace sixrealms {

/// The authored names appear in scene names ("LevelsForestScene") and, lower-cased, in sprite packs.
enum class Region {
    Forest = 0,
    Desert = 1,
    Tundra = 2,
    Cave = 3,
    Swamp = 4,
    Dungeon = 5,
    Parameters = 6,
};

/// Every region holds this many levels, numbered 1 .. levelsPerRegion within it.
constexpr int levelsPerRegion = 50;

constexpr int regionNumber(Region region) { return static_cast<int>(region); }

}  // namespace sixrealms

template <>
struct engine::EnumNames<sixrealms::Region> {
    static constexpr std::array<std::pair<std::string_view, sixrealms::Region>, 7> values{{
        {"Forest", sixrealms::Region::Forest},
        {"Desert", sixrealms::Region::Desert},
        {"Tundra", sixrealms::Region::Tundra},
        {"Cave", sixrealms::Region::Cave},
        {"Swamp", sixrealms::Region::Swamp},
        {"Dungeon", sixrealms::Region::Dungeon},
        {"Parameters", sixrealms::Region::Parameters},
    }};
};
