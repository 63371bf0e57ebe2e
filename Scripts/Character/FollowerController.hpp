// FollowerController.hpp: the follower: alone, riding on the hero, or walking at the tail of the dog chain.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Scripts/Character/DialogSettings.hpp"
#include "Scripts/Extensions/IChildren.hpp"
#include "Scripts/Extensions/MoveEventArgs.hpp"
#include "Scripts/Extensions/TriggerListener.hpp"
#include "Scripts/Items/DirectionSignController.hpp"
#include "engine/core/ErrorOnce.hpp"
#include "engine/core/Math.hpp"
#include "engine/headless/BoardState.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/EnumNames.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/scene/Routine.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/Animator.hpp"
#include "engine/view/SpriteRenderer.hpp"

namespace sixrealms {

class PlayerController;

enum class FollowerControllerState : int { Alone = 0, FollowUser = 1, WaitDogs = 2, FollowDogs = 3, Dead = 4 };

/// Stands alone until the hero steps onto its tile, then rides on the hero; once dogs have joined, walks behind
/// the last dog, and at the front of a go-back walk finds its own way, turning at walls (signs settle junctions).
/// Dying on a death tile takes the hero with it and restarts the level. Named "Thief" in a level: the dog
/// tunnels know it by that name.
class FollowerController : public engine::Component,
                           public IChildren,
                           public TriggerListener,
                           public engine::BoardStatePart,
                           public DialogSettings {
public:
    static void describe(engine::Fields<FollowerController>& f) {
        f("State", &FollowerController::State)("CurrentDirection", &FollowerController::CurrentDirection)(
            "NextDog", &FollowerController::NextDog)("Player", &FollowerController::Player);
        describeDialog(f);
        f("SpriteTransform", &FollowerController::SpriteTransform)(
            "AnimationControl", &FollowerController::AnimationControl);
    }

    static constexpr float moveTime = 0.15f;
    static constexpr float openSideDistance = 1.0f;
    static constexpr float dialogDelaySeconds = 1.0f;
    static constexpr float hitSeconds = 1.0f;
    /// Body placements on the tile: standing alone, and riding on a hero that faces right or left.
    static constexpr engine::Vector3 aloneBody{0.5f, 1.2f, 0.0f};
    static constexpr engine::Vector3 ridingRightBody{0.3f, 1.4f, 0.0f};
    static constexpr engine::Vector3 ridingLeftBody{0.7f, 1.4f, 0.0f};

    FollowerControllerState State = FollowerControllerState::Alone;
    /// Heading while it walks behind or before the dogs; written by the hero and by the turn rule.
    engine::Vector2 CurrentDirection{1.0f, 0.0f};
    /// The chain's last dog, which the follower trails in FollowDogs.
    engine::Ref<engine::GameObject> NextDog;
    /// The hero's object, whose steps the follower answers.
    engine::Ref<engine::GameObject> Player;
    /// The body sprite's node (the first child); its local position places the body on the tile or the hero.
    engine::Ref<engine::GameObject> SpriteTransform;
    engine::Ref<engine::Animator> AnimationControl;

    void start() override;
    /// Its heading, which leads it at the front of a walk (its position and state the board already holds).
    void addBoardState(engine::BoardHash& hash) const override { hash.add(CurrentDirection); }

    /// A death-touch collider under the follower's tile kills it and the hero (once) and restarts the level.
    void CheckDeathtouch();
    /// The turn rule at a wall: take the only open side; where both sides are open a sign on the tile just
    /// behind or ahead gives the way; stop (zero heading) without one and at a dead end.
    void UpdateDirection();
    /// One tile move each, to a tile or by a vector.
    void MoveToPosition(engine::Vector2 endPos);
    void MoveToDirection(engine::Vector2 direction);
    /// Where the body sits while riding on the hero, for the hero's facing now.
    void PlaceOnHero();
    /// Places the body sprite's node on the follower's tile.
    void PlaceBody(engine::Vector3 local);

    void PlayerController_StartFollow(engine::Object* sender, const MoveEventArgs& e);
    void PlayerController_EndFollow(engine::Object* sender);

    void triggerEnter(engine::BoxCollider& other) override;
    void triggerExit(engine::BoxCollider& other) override;
    void onTriggerEnter(engine::BoxCollider& other) override { triggerEnter(other); }
    void onTriggerExit(engine::BoxCollider& other) override { triggerExit(other); }

    PlayerController* playerController() const;
    engine::SpriteRenderer* bodySprite() const { return spriteRenderer_.get(); }
    engine::SpriteRenderer* dialogSprite() const { return dialogSpriteRenderer_.get(); }

    /// Sets an animation parameter when the follower has an animation; a follower without one stays still.
    void setAnimationBool(std::string_view name, bool value);

private:
    engine::Routine move(engine::Vector2 endPos, float dx);
    engine::Routine SetDialogSprites();
    engine::Routine Hit();
    void RefreshSprite();
    bool sideOpen(engine::Vector2 direction) const;
    engine::Vector2 turnAcross(engine::Vector2 first, engine::Vector2 second, engine::Vector2 axis) const;
    std::optional<engine::Vector2> signBeside(engine::Vector2 axis) const;
    void report(const std::string& message);

    engine::Ref<engine::SpriteRenderer> spriteRenderer_;
    engine::Ref<engine::SpriteRenderer> dialogSpriteRenderer_;
    /// The PlayerController on Player (kept as a component: the hero's own header includes this one).
    engine::Ref<engine::Component> playerController_;
    std::vector<engine::Ref<DirectionSignController>> directionSigns_;
    engine::Ref<engine::Text> dialogText_;
    engine::ErrorOnce reported_;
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
