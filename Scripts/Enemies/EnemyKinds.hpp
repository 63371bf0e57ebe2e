// EnemyKinds.hpp: the enemy types designers choose per enemy, and the look (sprite, animation) each one has.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "Scripts/Scenes/AnimatorPack.hpp"
#include "engine/scene/EnumNames.hpp"

namespace sixrealms {

enum class EnemyRunningType : int { Boar = 0, Centaur = 1 };
enum class EnemyWaitingType : int { Skeleton = 0 };
enum class EnemyFollowingType : int { Demon = 0, Devil = 1, MiniGolem = 2, Golem = 3, Ogre = 4 };
enum class EnemyMagnetType : int { Fungant = 0, Fungiant = 1, Fangunt = 2 };
enum class EnemyPairType : int { Warlock = 0, Hobgoblin = 1 };
enum class EnemyLoopType : int { Peak = 0 };

/// How an enemy of one type looks: the catalogue sprite pack + "_" + kind + "_" + index (none when `pack` is
/// empty: the sprite stays as the scene has it) and its animation controller.
struct EnemyLook {
    std::string_view pack;
    std::string_view kind;
    int index = 0;
    AnimatorPack animator = AnimatorPack::BoarAnimator;

    bool setsSprite() const { return !pack.empty(); }
};

/// The kinds table. A type value outside it has no look: the enemy keeps the sprite and controller of its scene.
class EnemyKinds {
public:
    EnemyKinds() = delete;

    static std::optional<EnemyLook> lookOf(EnemyRunningType type);
    static std::optional<EnemyLook> lookOf(EnemyWaitingType type);
    static std::optional<EnemyLook> lookOf(EnemyFollowingType type);
    static std::optional<EnemyLook> lookOf(EnemyMagnetType type);
    static std::optional<EnemyLook> lookOf(EnemyPairType type);
    static std::optional<EnemyLook> lookOf(EnemyLoopType type);

    static constexpr std::string_view runKind = "run";
    static constexpr std::string_view idleKind = "idle";
};

}  // namespace sixrealms

template <>
struct engine::EnumNames<sixrealms::EnemyRunningType> {
    using T = sixrealms::EnemyRunningType;
    static constexpr std::array<std::pair<std::string_view, T>, 2> values{{{"Boar", T::Boar}, {"Centaur", T::Centaur}}};
};

template <>
struct engine::EnumNames<sixrealms::EnemyWaitingType> {
    using T = sixrealms::EnemyWaitingType;
    static constexpr std::array<std::pair<std::string_view, T>, 1> values{{{"Skeleton", T::Skeleton}}};
};

template <>
struct engine::EnumNames<sixrealms::EnemyFollowingType> {
    using T = sixrealms::EnemyFollowingType;
    static constexpr std::array<std::pair<std::string_view, T>, 5> values{{
        {"Demon", T::Demon},
        {"Devil", T::Devil},
        {"MiniGolem", T::MiniGolem},
        {"Golem", T::Golem},
        {"Ogre", T::Ogre},
    }};
};

template <>
struct engine::EnumNames<sixrealms::EnemyMagnetType> {
    using T = sixrealms::EnemyMagnetType;
    static constexpr std::array<std::pair<std::string_view, T>, 3> values{{
        {"Fungant", T::Fungant},
        {"Fungiant", T::Fungiant},
        {"Fangunt", T::Fangunt},
    }};
};

template <>
struct engine::EnumNames<sixrealms::EnemyPairType> {
    using T = sixrealms::EnemyPairType;
    static constexpr std::array<std::pair<std::string_view, T>, 2> values{
        {{"Warlock", T::Warlock}, {"Hobgoblin", T::Hobgoblin}}};
};

template <>
struct engine::EnumNames<sixrealms::EnemyLoopType> {
    using T = sixrealms::EnemyLoopType;
    static constexpr std::array<std::pair<std::string_view, T>, 1> values{{{"Peak", T::Peak}}};
};
