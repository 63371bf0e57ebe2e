// SwordState.hpp: who carries the sword, or is about to.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/scene/EnumNames.hpp"

namespace sixrealms {

enum class SwordState : int {
    /// Lying free, possibly on a moving platform.
    Wait = 0,
    /// Carried, or about to be carried, by the hero.
    PlayerMove = 1,
    /// Carried, or about to be carried, by a king or the queen.
    KingMove = 2,
};

}  // namespace sixrealms

template <>
struct engine::EnumNames<sixrealms::SwordState> {
    static constexpr std::array<std::pair<std::string_view, sixrealms::SwordState>, 3> values{{
        {"Wait", sixrealms::SwordState::Wait},
        {"PlayerMove", sixrealms::SwordState::PlayerMove},
        {"KingMove", sixrealms::SwordState::KingMove},
    }};
};
