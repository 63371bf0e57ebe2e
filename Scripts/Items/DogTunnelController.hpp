// DogTunnelController.hpp: a post on which dogs wait, stacked above it, and that hands them to chains and back.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/ErrorOnce.hpp"
#include "engine/core/Math.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/scene/Routine.hpp"
#include "engine/view/SpriteRenderer.hpp"

namespace sixrealms {

class DogController;
class FollowerController;
class PlayerController;

/// The tunnel at T keeps its k-th dog (from 0) at (T.x, T.y + k + 1), waiting and alone. When the front piece
/// of the hero's chain passes it the tunnel's way, its dogs come down and join the chain (a pick-up); when the
/// front piece passes it the other way while the chain's tail does not head the tunnel's way, the dogs nearest
/// that piece climb on, up to DogMax (a drop-off). During a hand-over the hero waits and the tunnel walks the
/// hero and the follower itself until the new chain stands closed. The hero's Dogs stay in chain order (the
/// first is next to the hero) after every hand-over.
class DogTunnelController : public engine::Component {
public:
    static void describe(engine::Fields<DogTunnelController>& f) {
        f("DogMax", &DogTunnelController::DogMax)("Direction", &DogTunnelController::Direction)(
            "Player", &DogTunnelController::Player)("Follower", &DogTunnelController::Follower)(
            "Dogs", &DogTunnelController::Dogs);
    }

    static constexpr float enemiesMoveTime = 0.05f;
    static constexpr float heroesMoveTime = 0.15f;
    static constexpr const char* playerName = "Player";
    static constexpr const char* followerName = "Thief";
    static constexpr const char* pairingEnemyPrefix = "EnemyPairing";

    int DogMax = 3;
    /// (1, 0) pointing right, (-1, 0) pointing left.
    engine::Vector2 Direction{1.0f, 0.0f};
    engine::Ref<engine::GameObject> Player;
    engine::Ref<engine::GameObject> Follower;
    /// The dogs waiting on the tunnel, lowest first.
    std::vector<engine::Ref<engine::GameObject>> Dogs;

    void start() override;
    void onTriggerEnter(engine::BoxCollider& other) override;

    /// Points the tunnel right or left; its waiting dogs turn to the new side.
    void ChangeDirection(bool isRight);

    float moveTime() const { return moveTime_; }

private:
    enum class Lead { Hero, Follower };

    engine::Routine AddDogsToPlayer() { return addDogs(Lead::Hero); }
    engine::Routine AddDogsToFollower() { return addDogs(Lead::Follower); }
    engine::Routine AlloneDogsFromPlayer() { return alloneDogs(Lead::Hero); }
    engine::Routine AlloneDogsFromFollower() { return alloneDogs(Lead::Follower); }
    engine::Routine addDogs(Lead lead);
    engine::Routine alloneDogs(Lead lead);
    /// The tunnel's walk: the first piece moves by `every` on each step, the second by `sometimes` on the steps
    /// marked in `movesOn` (and then shows it walks). Both glide together, step by step.
    engine::Routine walk(engine::GameObject& first, engine::Vector2 every, engine::GameObject& second,
                         engine::Vector2 sometimes, std::vector<bool> movesOn, bool standFollowerAtFirst);
    void showWalking(engine::GameObject& piece);

    PlayerController* hero() const;
    FollowerController* follower() const;
    DogController* dogOn(engine::Vector2 tile, bool fromAllDogs) const;
    void showDirection();
    void report(const std::string& message);

    float moveTime_ = 0.0f;
    engine::Ref<engine::SpriteRenderer> spriteRenderer_;
    engine::Ref<engine::Component> followerController_;
    engine::Ref<engine::Component> playerController_;
    std::vector<engine::Ref<engine::GameObject>> allDogs_;
    engine::ErrorOnce reported_;
};

}  // namespace sixrealms
