// AnimatorPack.hpp: the names of the enemy animation controllers; a value's name is its controller's asset name.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/scene/EnumNames.hpp"

namespace sixrealms {

// Gives each controller a fixed number here and its text in the table below; the two lists are
// kept by hand, so a new value needs an entry in both.
enum class AnimatorPack : int {
    BoarAnimator = 0,
    CentaurAnimator = 1,
    SkeletonAnimator = 2,
    DemonAnimator = 3,
    DevilAnimator = 4,
    PeakAnimator = 5,
    WarlockAnimator = 6,
    HobgoblinAnimator = 7,
    MiniGolemAnimator = 8,
    GolemAnimator = 9,
    // Values 10 to 12 differ by a letter or two but are separate names, not duplicates to merge.
    FungantAnimator = 10,
    FungiantAnimator = 11,
    FanguntAnimator = 12,
    OgreAnimator = 13,
};

}  // namespace sixrealms

// Stands outside sixrealms because C++ allows no specialisation of an engine template inside an
// unrelated namespace.
template <>
struct engine::EnumNames<sixrealms::AnimatorPack> {
    using Pack = sixrealms::AnimatorPack;
    // A fifteenth row would not compile, but a missing one would silently leave an empty name
    // paired with value 0, BoarAnimator.
    static constexpr std::array<std::pair<std::string_view, Pack>, 14> values{{
        {"BoarAnimator", Pack::BoarAnimator},
        {"CentaurAnimator", Pack::CentaurAnimator},
        {"SkeletonAnimator", Pack::SkeletonAnimator},
        {"DemonAnimator", Pack::DemonAnimator},
        {"DevilAnimator", Pack::DevilAnimator},
        {"PeakAnimator", Pack::PeakAnimator},
        {"WarlockAnimator", Pack::WarlockAnimator},
        {"HobgoblinAnimator", Pack::HobgoblinAnimator},
        {"MiniGolemAnimator", Pack::MiniGolemAnimator},
        {"GolemAnimator", Pack::GolemAnimator},
        {"FungantAnimator", Pack::FungantAnimator},
        {"FungiantAnimator", Pack::FungiantAnimator},
        {"FanguntAnimator", Pack::FanguntAnimator},
        {"OgreAnimator", Pack::OgreAnimator},
    }};
};
