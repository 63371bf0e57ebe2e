// FollowerController.hpp: the follower as the hero sees it: state, heading, tail dog, death touch, turning.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "Scripts/Extensions/IChildren.hpp"
#include "Scripts/Extensions/TriggerListener.hpp"
#include "engine/core/Math.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/EnumNames.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

enum class FollowerControllerState : int { Alone = 0, FollowUser = 1, WaitDogs = 2, FollowDogs = 3, Dead = 4 };

/// The follower's answers to the hero's steps, its looks, speech bubble and death routine come with the full
/// follower; this holds what the hero reads and calls.
class FollowerController : public engine::Component, public IChildren, public TriggerListener {
public:
    static void describe(engine::Fields<FollowerController>& f) {
        f("State", &FollowerController::State)("CurrentDirection", &FollowerController::CurrentDirection)(
            "NextDog", &FollowerController::NextDog);
    }

    static constexpr float openSideDistance = 1.0f;

    FollowerControllerState State = FollowerControllerState::Alone;
    /// Heading while it walks behind or before the dogs; written by the hero and by the turn rule.
    engine::Vector2 CurrentDirection{1.0f, 0.0f};
    /// The chain's last dog, which the follower trails in FollowDogs.
    engine::Ref<engine::GameObject> NextDog;

    void start() override;

    /// A death-touch collider under the follower's tile kills it (once).
    void CheckDeathtouch();
    /// The turn rule at a wall: take the only open side, stop (zero heading) at a dead end or where both sides
    /// are open. Direction signs settle the two-sided case once the full follower reads them.
    void UpdateDirection();

    void triggerEnter(engine::BoxCollider& other) override;
    void triggerExit(engine::BoxCollider& other) override;

private:
    bool sideOpen(engine::Vector2 direction) const;
    engine::Vector2 turnAcross(engine::Vector2 first, engine::Vector2 second) const;
};

}  // namespace sixrealms

template <>
struct engine::EnumNames<sixrealms::FollowerControllerState> {
    static constexpr std::array<std::pair<std::string_view, sixrealms::FollowerControllerState>, 5> values{{
        {"Alone", sixrealms::FollowerControllerState::Alone},
        {"FollowUser", sixrealms::FollowerControllerState::FollowUser},
        {"WaitDogs", sixrealms::FollowerControllerState::WaitDogs},
        {"FollowDogs", sixrealms::FollowerControllerState::FollowDogs},
        {"Dead", sixrealms::FollowerControllerState::Dead},
    }};
};
