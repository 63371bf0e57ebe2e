// DogController.hpp: a dog: waits on a tunnel or walks in a chain behind its owner, one link per owner step.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "Scripts/Extensions/BusyRoutines.hpp"
#include "Scripts/Extensions/IChildren.hpp"
#include "Scripts/Extensions/IFollower.hpp"
#include "Scripts/Extensions/MoveEventArgs.hpp"
#include "Scripts/Items/DogTunnelController.hpp"
#include "engine/core/Math.hpp"
#include "engine/headless/BoardState.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/EnumNames.hpp"
#include "engine/scene/InterfaceRef.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/scene/Routine.hpp"
#include "engine/view/Animator.hpp"
#include "engine/view/SpriteRenderer.hpp"

namespace sixrealms {

enum class DogControllerState : int { Alone = 0, Follow = 1 };

/// Never decides anything: in a chain it steps onto the tile of its Next neighbour (towards the owner), or of
/// its Previous neighbour (away from it) on a go-back step; the tunnels move it with the scripted routines.
/// Chain: d1.Next = owner, dk.Next = dk-1, dk.Previous = dk+1, the last one's Previous = the closing piece.
class DogController : public engine::Component, public IChildren, public engine::BoardStatePart {
public:
    static void describe(engine::Fields<DogController>& f) {
        f("moveTime", &DogController::moveTime)("State", &DogController::State)("Next", &DogController::Next)(
            "Previous", &DogController::Previous)("DogTunnel", &DogController::DogTunnel)(
            "Follower", &DogController::Follower)("DeathTouchBoxCollider", &DogController::DeathTouchBoxCollider)(
            "AnimationControl", &DogController::AnimationControl);
    }

    static constexpr float heroMoveTime = 0.15f;

    /// Seconds of each tile move and of each wait of the scripted routines.
    float moveTime = heroMoveTime;
    DogControllerState State = DogControllerState::Alone;
    engine::Ref<engine::GameObject> Next;
    engine::Ref<engine::GameObject> Previous;
    /// The tunnel the dog waits on; empty while it belongs to a chain.
    engine::Ref<DogTunnelController> DogTunnel;
    /// The chain owner the dog is connected to (the hero or a pairing enemy); empty while it is alone.
    engine::InterfaceRef<IFollower> Follower;
    /// The dog's death-touch collider (the second of its tree); enabled while it walks in an enemy's chain.
    engine::Ref<engine::BoxCollider> DeathTouchBoxCollider;
    engine::Ref<engine::Animator> AnimationControl;

    void awake() override;
    void start() override;

    /// Its state, its tunnel, its neighbours and owner, its pace, its facing and whether it kills (its place the
    /// board already holds).
    void addBoardState(engine::BoardHash& hash) const override;
    /// While one of its moves or scripted routines runs.
    bool boardBusy() const override { return routines_.any(*this); }
    /// Starts one of its routines (a tunnel's script, a move), which the board waits for.
    void play(engine::Routine routine) { routines_.start(*this, std::move(routine)); }

    void ConnectFollower(engine::InterfaceRef<IFollower> follower);
    void DisconnectFollower(engine::InterfaceRef<IFollower> follower);

    void Follower_StartFollow(engine::Object* sender, const MoveEventArgs& e);
    void Follower_EndFollow(engine::Object* sender);

    /// One tile move with its facing.
    void MoveToPosition(engine::Vector2 endPos);
    /// The tunnels' scripts (see the tunnel): climb in, come down, walk past, make room, turn on the tunnel.
    engine::Routine MoveToPositionInTunnel(int horizontalCount, int verticalCount, float horizontalDirection);
    engine::Routine MoveToPositionOutTunnel(int horizontalCount, int verticalCount, float horizontalDirection,
                                            int sleepCount);
    engine::Routine MoveToPositionNearTunnel(int horizontalCount, float horizontalDirection);
    engine::Routine MoveToPositionTopTunnel(int verticalCount);
    engine::Routine Flip();

    engine::SpriteRenderer* sprite() const { return spriteRenderer_.get(); }

private:
    engine::Routine move(engine::Vector2 endPos);
    engine::Routine step(engine::Vector2 by);
    engine::Routine faceTunnel();
    bool ownerIsHero() const;
    void setAnimationBool(std::string_view name, bool value);

    engine::Ref<engine::SpriteRenderer> spriteRenderer_;
    BusyRoutines routines_;
};

}  // namespace sixrealms

template <>
struct engine::EnumNames<sixrealms::DogControllerState> {
    static constexpr std::array<std::pair<std::string_view, sixrealms::DogControllerState>, 2> values{{
        {"Alone", sixrealms::DogControllerState::Alone},
        {"Follow", sixrealms::DogControllerState::Follow},
    }};
};
