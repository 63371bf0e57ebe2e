// ItemColor.hpp: the colours that key switches to the blocks and bridges they move.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/scene/EnumNames.hpp"

namespace sixrealms {

/// A value is also the sprite index of its colour ("forest_toggle_button_up_2" is a blue button).
enum class ItemColor : int {
    Gray = 0,
    Orange = 1,
    Blue = 2,
    Yellow = 3,
    Red = 4,
    Green = 5,
};

constexpr int colorIndex(ItemColor color) { return static_cast<int>(color); }

}  // namespace sixrealms

template <>
struct engine::EnumNames<sixrealms::ItemColor> {
    static constexpr std::array<std::pair<std::string_view, sixrealms::ItemColor>, 6> values{{
        {"Gray", sixrealms::ItemColor::Gray},
        {"Orange", sixrealms::ItemColor::Orange},
        {"Blue", sixrealms::ItemColor::Blue},
        {"Yellow", sixrealms::ItemColor::Yellow},
        {"Red", sixrealms::ItemColor::Red},
        {"Green", sixrealms::ItemColor::Green},
    }};
};
