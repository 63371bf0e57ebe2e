// LocalizationTable.hpp: the game's string tables; a value's name is the name of its table.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/scene/EnumNames.hpp"

namespace sixrealms {

/// Lines authored on a piece name their table by this value; the interface and settings use MainTable, each
/// region's characters and followers their region's table.
enum class LocalizationTable {
    MainTable = 0,
    ForestTable = 1,
    DesertTable = 2,
    TundraTable = 3,
    CaveTable = 4,
    SwampTable = 5,
    DungeonTable = 6,
};

}  // namespace sixrealms

template <>
struct engine::EnumNames<sixrealms::LocalizationTable> {
    static constexpr std::array<std::pair<std::string_view, sixrealms::LocalizationTable>, 7> values{{
        {"MainTable", sixrealms::LocalizationTable::MainTable},
        {"ForestTable", sixrealms::LocalizationTable::ForestTable},
        {"DesertTable", sixrealms::LocalizationTable::DesertTable},
        {"TundraTable", sixrealms::LocalizationTable::TundraTable},
        {"CaveTable", sixrealms::LocalizationTable::CaveTable},
        {"SwampTable", sixrealms::LocalizationTable::SwampTable},
        {"DungeonTable", sixrealms::LocalizationTable::DungeonTable},
    }};
};
