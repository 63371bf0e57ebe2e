// EnemyState.hpp: the condition a following enemy is in; the other values are kept for the enemies' vocabulary.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/scene/EnumNames.hpp"

namespace sixrealms {

/// A following enemy starts `Idle`, answers the hero's moves only while `Idle`, and is `Dead` once killed. No
/// enemy assigns the other values, and none of them drives an animation.
enum class EnemyState : std::int32_t {
    Idle = 0,
    Run = 1,
    Jump = 2,
    Turn = 3,
    Hurt = 4,
    Dead = 5,
    Spawn = 6,
};

}  // namespace sixrealms

template <>
struct engine::EnumNames<sixrealms::EnemyState> {
    using S = sixrealms::EnemyState;
    static constexpr std::array<std::pair<std::string_view, S>, 7> values{{
        {"Idle", S::Idle},
        {"Run", S::Run},
        {"Jump", S::Jump},
        {"Turn", S::Turn},
        {"Hurt", S::Hurt},
        {"Dead", S::Dead},
        {"Spawn", S::Spawn},
    }};
};
