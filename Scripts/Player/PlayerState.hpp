// PlayerState.hpp: the hero's state, the only guard against two moves at once.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/scene/EnumNames.hpp"

namespace sixrealms {

/// `Avaiable` keeps its authored spelling. `Win` is declared for scene files; nothing in the game sets it.
enum class PlayerState : int {
    Loading = 0,
    Avaiable = 1,
    Car = 2,
    Locked = 3,
    Win = 4,
    Dead = 5,
    Waiting = 6,
};

}  // namespace sixrealms

template <>
struct engine::EnumNames<sixrealms::PlayerState> {
    static constexpr std::array<std::pair<std::string_view, sixrealms::PlayerState>, 7> values{{
        {"Loading", sixrealms::PlayerState::Loading},
        {"Avaiable", sixrealms::PlayerState::Avaiable},
        {"Car", sixrealms::PlayerState::Car},
        {"Locked", sixrealms::PlayerState::Locked},
        {"Win", sixrealms::PlayerState::Win},
        {"Dead", sixrealms::PlayerState::Dead},
        {"Waiting", sixrealms::PlayerState::Waiting},
    }};
};
