// Layers.hpp: the game's physics layer numbers, as trigger handlers compare them and scene files name them.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/scene/EnumNames.hpp"

namespace sixrealms {

/// Values are layer indices; there is no layer 3. `MovementColider` keeps its authored spelling.
enum class Layers : int {
    Default = 0,
    TransparentFX = 1,
    IgnoreRaycast = 2,
    Water = 4,
    UI = 5,
    MovementColider = 6,
    MovementJumper = 7,
    Deathtouch = 8,
    PlayerCollider = 9,
    EnemyCollider = 10,
    Railway = 11,
    DeathtouchEnemy = 12,
};

/// The layer index, for comparing with GameObject::layer() in trigger handlers.
constexpr int layerNumber(Layers layer) { return static_cast<int>(layer); }

}  // namespace sixrealms

template <>
struct engine::EnumNames<sixrealms::Layers> {
    static constexpr std::array<std::pair<std::string_view, sixrealms::Layers>, 12> values{{
        {"Default", sixrealms::Layers::Default},
        {"TransparentFX", sixrealms::Layers::TransparentFX},
        {"IgnoreRaycast", sixrealms::Layers::IgnoreRaycast},
        {"Water", sixrealms::Layers::Water},
        {"UI", sixrealms::Layers::UI},
        {"MovementColider", sixrealms::Layers::MovementColider},
        {"MovementJumper", sixrealms::Layers::MovementJumper},
        {"Deathtouch", sixrealms::Layers::Deathtouch},
        {"PlayerCollider", sixrealms::Layers::PlayerCollider},
        {"EnemyCollider", sixrealms::Layers::EnemyCollider},
        {"Railway", sixrealms::Layers::Railway},
        {"DeathtouchEnemy", sixrealms::Layers::DeathtouchEnemy},
    }};
};
