// EnemyKinds.cpp: the look of every enemy type.
#include "Scripts/Enemies/EnemyKinds.hpp"

namespace sixrealms {

namespace {

// Maps each enemy type to the sprite pack, sprite kind and animator it is drawn with. Each
// overload of `lookOf` serves one enum and builds its answer through one of two helpers, depending
// on whether the type brings a catalogue sprite or only an animator. The pack and kind texts are
// views of constants that live as long as the program, so a look can be copied and kept freely.
EnemyLook withSprite(std::string_view pack, std::string_view kind, AnimatorPack animator) {
    return EnemyLook{pack, kind, 0, animator};
}

// The empty pack makes `setsSprite()` false, so only the animation controller comes from the
// table.
EnemyLook animatorOnly(AnimatorPack animator) { return EnemyLook{{}, {}, 0, animator}; }

}  // namespace

std::optional<EnemyLook> EnemyKinds::lookOf(EnemyRunningType type) {
    switch (type) {
        // With index 0 this names the catalogue sprite "boar_run_0".
        case EnemyRunningType::Boar: return withSprite("boar", runKind, AnimatorPack::BoarAnimator);
        case EnemyRunningType::Centaur: return withSprite("centaur", runKind, AnimatorPack::CentaurAnimator);
    }
    // Reached when the stored number matches no enumerator, for instance 7 cast to this enum; the
    // empty result stands for "no look".
    return std::nullopt;
}

std::optional<EnemyLook> EnemyKinds::lookOf(EnemyWaitingType type) {
    if (type == EnemyWaitingType::Skeleton) return animatorOnly(AnimatorPack::SkeletonAnimator);
    return std::nullopt;
}

std::optional<EnemyLook> EnemyKinds::lookOf(EnemyFollowingType type) {
    switch (type) {
        case EnemyFollowingType::Demon: return withSprite("demon", runKind, AnimatorPack::DemonAnimator);
        case EnemyFollowingType::Devil: return withSprite("devil", runKind, AnimatorPack::DevilAnimator);
        case EnemyFollowingType::MiniGolem: return withSprite("minigolem", runKind, AnimatorPack::MiniGolemAnimator);
        case EnemyFollowingType::Golem: return withSprite("golem", runKind, AnimatorPack::GolemAnimator);
        case EnemyFollowingType::Ogre: return withSprite("ogre", runKind, AnimatorPack::OgreAnimator);
    }
    return std::nullopt;
}

std::optional<EnemyLook> EnemyKinds::lookOf(EnemyMagnetType type) {
    switch (type) {
        // These types take the idle kind where the other sprite-bearing types take the run kind,
        // giving "fungant_idle_0".
        case EnemyMagnetType::Fungant: return withSprite("fungant", idleKind, AnimatorPack::FungantAnimator);
        case EnemyMagnetType::Fungiant: return withSprite("fungiant", idleKind, AnimatorPack::FungiantAnimator);
        case EnemyMagnetType::Fangunt: return withSprite("fangunt", idleKind, AnimatorPack::FanguntAnimator);
    }
    return std::nullopt;
}

std::optional<EnemyLook> EnemyKinds::lookOf(EnemyPairType type) {
    switch (type) {
        case EnemyPairType::Warlock: return withSprite("warlock", runKind, AnimatorPack::WarlockAnimator);
        case EnemyPairType::Hobgoblin: return withSprite("hobgoblin", runKind, AnimatorPack::HobgoblinAnimator);
    }
    return std::nullopt;
}

std::optional<EnemyLook> EnemyKinds::lookOf(EnemyLoopType type) {
    if (type == EnemyLoopType::Peak) return animatorOnly(AnimatorPack::PeakAnimator);
    return std::nullopt;
}

}  // namespace sixrealms
