// DogTunnelController.hpp: a post on which dogs wait, stacked above it, and that hands them to chains and back.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "Scripts/Extensions/BusyRoutines.hpp"
#include "engine/core/ErrorOnce.hpp"
#include "engine/core/Math.hpp"
#include "engine/headless/BoardState.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Prefab.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/scene/Routine.hpp"
#include "engine/view/SpriteRenderer.hpp"

namespace sixrealms {

class DogController;
class EnemyPairingController;
class FollowerController;
class PlayerController;

/// The tunnel at T keeps its k-th dog (from 0) at (T.x, T.y + k + 1), waiting and alone. When the front piece
/// of the hero's chain passes it the tunnel's way, its dogs come down and join the chain (a pick-up); when the
/// front piece passes it the other way while the chain's tail does not head the tunnel's way, the dogs nearest
/// that piece climb on, up to DogMax (a drop-off). During a hand-over the hero waits and the tunnel walks the
/// hero and the follower itself until the new chain stands closed. The hero's Dogs stay in chain order (the
/// first is next to the hero) after every hand-over.
class DogTunnelController : public engine::Component, public engine::BoardStatePart {
public:
    static void describe(engine::Fields<DogTunnelController>& f) {
        f("DogMax", &DogTunnelController::DogMax)("Direction", &DogTunnelController::Direction)(
            "Player", &DogTunnelController::Player)("Follower", &DogTunnelController::Follower)(
            "EnemyPairingTemplate", &DogTunnelController::EnemyPairingTemplate)("Dogs", &DogTunnelController::Dogs);
    }

    static constexpr float enemiesMoveTime = 0.05f;
    static constexpr float heroesMoveTime = 0.15f;
    static constexpr const char* playerName = "Player";
    static constexpr const char* followerName = "Thief";
    static constexpr const char* pairingEnemyPrefix = "EnemyPairing";
    static constexpr const char* enemiesTag = "Enemies";
    static constexpr const char* mainEnemyMark = "Main";

    int DogMax = 3;
    /// (1, 0) pointing right, (-1, 0) pointing left.
    engine::Vector2 Direction{1.0f, 0.0f};
    engine::Ref<engine::GameObject> Player;
    engine::Ref<engine::GameObject> Follower;
    /// The partner a lone main pairing enemy gets when it picks up dogs (a pairing enemy without "Main" in its
    /// name).
    engine::PrefabRef EnemyPairingTemplate;
    /// The dogs waiting on the tunnel, lowest first.
    std::vector<engine::Ref<engine::GameObject>> Dogs;

    void start() override;
    /// Its way, its waiting dogs in order and the pace of its last hand-over.
    void addBoardState(engine::BoardHash& hash) const override;
    /// While a hand-over runs.
    bool boardBusy() const override { return routines_.any(*this); }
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
    /// The dogs of `chain` that stand on the tiles right behind the entering piece, as many as the tunnel has
    /// room for, with their tile numbers (from 0); the tunnel's own dogs start rising by that many.
    struct DropOff {
        std::vector<DogController*> dogs;
        std::vector<int> tiles;
    };
    DropOff takeDropOff(int chainLength, const std::vector<engine::Ref<engine::GameObject>>& chain, bool fromAllDogs,
                        const std::string& whose);

    // The hand-overs with pairing enemies: a set-up routine and its walk routine each.
    void dispatchPairingEnemy(EnemyPairingController& enemy);
    engine::Routine AddDogsToMainEnemy(engine::Ref<EnemyPairingController> enemy);
    engine::Routine AddDogsToMainEnnemyEnemies(engine::Ref<EnemyPairingController> enemy,
                                               engine::Ref<EnemyPairingController> second,
                                               std::vector<engine::Ref<engine::GameObject>> ennemyDogs,
                                               std::vector<engine::Ref<engine::GameObject>> fullDogs);
    engine::Routine AlloneDogsFromSecondEnemy(engine::Ref<EnemyPairingController> enemy);
    engine::Routine AlloneDogsFromSecondEnemyEnemies(engine::Ref<EnemyPairingController> enemy,
                                                     std::vector<engine::Ref<engine::GameObject>> ennemyDogs,
                                                     std::vector<engine::Ref<engine::GameObject>> removedDogs);
    /// The partner made from EnemyPairingTemplate one tile ahead of the enemy (rounded to whole tiles), hidden
    /// and linked to it both ways; nullptr, with a log line, when the template gives no fit partner.
    EnemyPairingController* createPartner(EnemyPairingController& enemy);
    /// Sets the steps of a walk on which the second piece moves.
    static std::vector<bool> stepsWhere(int steps, const std::function<bool(int)>& moves);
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
    BusyRoutines routines_;
    engine::Ref<engine::SpriteRenderer> spriteRenderer_;
    engine::Ref<engine::Component> followerController_;
    engine::Ref<engine::Component> playerController_;
    std::vector<engine::Ref<engine::GameObject>> allDogs_;
    engine::ErrorOnce reported_;
};

}  // namespace sixrealms
