// KingState.hpp: the state of a king or the queen, the only guard against two replayed actions at once.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/scene/EnumNames.hpp"

namespace sixrealms {

/// `Unavaiable` keeps its authored spelling: another king records or runs, and this one ignores the hero.
enum class KingState : int {
    Wait = 0,
    Save = 1,
    Move = 2,
    Locked = 3,
    Dead = 4,
    Unavaiable = 5,
};

}  // namespace sixrealms

template <>
struct engine::EnumNames<sixrealms::KingState> {
    static constexpr std::array<std::pair<std::string_view, sixrealms::KingState>, 6> values{{
        {"Wait", sixrealms::KingState::Wait},
        {"Save", sixrealms::KingState::Save},
        {"Move", sixrealms::KingState::Move},
        {"Locked", sixrealms::KingState::Locked},
        {"Dead", sixrealms::KingState::Dead},
        {"Unavaiable", sixrealms::KingState::Unavaiable},
    }};
};
