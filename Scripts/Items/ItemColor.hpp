// ItemColor.hpp: the colours that key switches, blocks and bridges; a value is also its sprite index.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/scene/EnumNames.hpp"

namespace sixrealms {

enum class ItemColor : int {
    Gray = 0,
    Orange = 1,
    Blue = 2,
    Yellow = 3,
    Red = 4,
    Green = 5,
};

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
