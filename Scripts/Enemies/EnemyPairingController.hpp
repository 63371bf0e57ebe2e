// EnemyPairingController.hpp: the warlocks and hobgoblins that walk on their own, ride cars and lead dog chains.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "Scripts/Enemies/EnemyController.hpp"
#include "Scripts/Enemies/EnemyKinds.hpp"
#include "Scripts/Extensions/IFollower.hpp"
#include "Scripts/Extensions/IPairingEnemy.hpp"
#include "Scripts/Extensions/MoveEventArgs.hpp"
#include "Scripts/Extensions/TileMove.hpp"
#include "Scripts/Items/DirectionSignController.hpp"
#include "Scripts/Items/RailwayController.hpp"
#include "engine/core/Math.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/scene/EnumNames.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/scene/Routine.hpp"

namespace sixrealms {

/// `Directer` leads (decides on each physics step), `Follower` closes a chain (moves only when its pair does),
/// `Waiting` and `Dead` are set by dog tunnels, `Locked` while a move or a pause runs, `Looping` stands still,
/// `Auto` rides a railway car.
enum class EnemyPairState : int { Directer = 0, Follower = 1, Waiting = 2, Locked = 3, Dead = 4, Looping = 5, Auto = 6 };

/// Walks one tile per decision, turning at walls, enemy walls and signs, and pauses after every third tile. A move
/// that ends on rails puts it in a car that rides at the railway's speed until a car tile ends off the rails. It
/// can lead a chain: the dogs of `Dogs` and a second pairing enemy (`PairController`) follow it tile by tile,
/// and when the leader is trapped in a dead end the two swap roles. Its death touch is 1.1 × 1.1 for a warlock
/// (it reaches into the tiles beside it) and 0.9 × 0.9 for a hobgoblin; the dogs it leads are deadly too.
/// The object's name begins "EnemyPairing"; the one the designer places also holds "Main". On the level tools'
/// board it is timed while it leads or rides (a `Follower` moves on its pair's steps): its state, heading, count,
/// ride, chain and the tile it glides to, with the phase, tell its boards apart.
class EnemyPairingController : public EnemyController, public IFollower, public IPairingEnemy {
public:
    static void describe(engine::Fields<EnemyPairingController>& f) {
        f("PairType", &EnemyPairingController::PairType)("State", &EnemyPairingController::State)(
            "CurrentDirection", &EnemyPairingController::CurrentDirection)("moveTime", &EnemyPairingController::moveTime)(
            "MovementCounter", &EnemyPairingController::MovementCounter)(
            "PreattachedDogs", &EnemyPairingController::PreattachedDogs)("GoBack", &EnemyPairingController::GoBack)(
            "PairController", &EnemyPairingController::PairController)(
            "AttachedDog", &EnemyPairingController::AttachedDog)("Dogs", &EnemyPairingController::Dogs);
    }

    /// Seconds per car tile by the railway's speed.
    static constexpr float slowRailwayMoveTime = 0.3f;
    static constexpr float normalRailwayMoveTime = 0.15f;
    static constexpr float fastRailwayMoveTime = 0.075f;
    static constexpr float walkMoveTime = 0.05f;
    /// A pause lasts this many tile moves.
    static constexpr float lockMoves = 1.5f;
    /// A fresh count: three moves, then a pause.
    static constexpr int movementsPerPause = 4;
    static constexpr engine::Vector2 warlockDeathTouch{1.1f, 1.1f};
    static constexpr engine::Vector2 hobgoblinDeathTouch{0.9f, 0.9f};
    static constexpr std::string_view mainName = "Main";

    EnemyPairType PairType = EnemyPairType::Warlock;
    EnemyPairState State = EnemyPairState::Directer;
    engine::Vector2 CurrentDirection{1.0f, 0.0f};
    /// One tile move; a car ride sets it to the railway's speed and it stays so afterwards.
    float moveTime = walkMoveTime;
    /// Moves left before the next pause.
    int MovementCounter = 0;
    /// The chain in Dogs and PairController is wired on the first decision.
    bool PreattachedDogs = false;
    /// The chain runs backwards (the dogs step onto their Previous link).
    bool GoBack = false;
    engine::Ref<EnemyPairingController> PairController;
    /// The dog next to this enemy in the chain: the tile a Follower steps onto.
    engine::Ref<engine::GameObject> AttachedDog;
    /// The dogs of the chain; both enemies of a pair hold the same dogs, each once.
    std::vector<engine::Ref<engine::GameObject>> Dogs;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(engine::BoxCollider& other) override;
    void onTriggerExit(engine::BoxCollider& other) override;

    /// Subscribes this enemy to its pair's StartFollow and EndFollow; DetachPairController removes that.
    void AttachPairController();
    void DetachPairController();
    /// One glide to `endPos` over moveTime, facing its way at the end; changes no state.
    engine::Routine MoveToPosition(engine::Vector2 endPos);
    /// The sprite turn toward CurrentDirection, 0.25 s later.
    void TurnHorizontaly();
    void RefreshSprite();

    void addBoardState(engine::BoardHash& hash) const override;
    bool boardTimed() const override;
    /// The dogs of the chain plus the two enemies, or 0 without dogs.
    int AtachedCount() const { return Dogs.empty() ? 0 : static_cast<int>(Dogs.size()) + 2; }

    // IPairingEnemy
    bool hasPairController() const override { return PairController.get() != nullptr; }
    bool hasAttachedDog() const override { return AttachedDog.get() != nullptr; }
    bool leadsThePair() const override {
        return State == EnemyPairState::Locked || State == EnemyPairState::Directer;
    }
    engine::Vector2 currentDirection() const override { return CurrentDirection; }

    // Runtime state, for tests and the dumps.
    bool isRailway() const { return IsRailway; }
    bool isInRailwayCollision() const { return isInRailwayCollision_; }
    int railwayCountCollision() const { return railwayCountCollision_; }
    const RailwayController* currentRailway() const { return CurrentRailway.get(); }
    engine::Vector2 previousDirection() const { return previousDirection_; }
    engine::BoxCollider* deathTouch() const { return deathTouchBoxCollider_.get(); }

private:
    // The decisions, by state.
    void decide();
    void ride();

    /// The way ahead is shut by a railway running against the heading; empty when that railway was authored
    /// without directions (the enemy then stays put this step).
    std::optional<bool> railwayAheadRefuses();
    void wirePreattachedChain();

    engine::Routine Lock();
    engine::Routine MoveToDirection(engine::Vector2 direction);
    engine::Routine MoveWithCar(engine::Vector2 direction);
    /// A glide of `step` over moveTime that ends facing the way it went.
    engine::Routine glideFacing(TileStep step);

    /// In railway contact, and the railway entered last is the tile the enemy stands on.
    bool onRails() const;

    void UpdateDirection(engine::Vector2 position);
    /// The trapped leader hands the lead (and its dogs) to its pair; `horizontal`: the pair turns its sprite too.
    void swapRoles(bool horizontal);
    const DirectionSignController* signAt(engine::Vector2 first, engine::Vector2 second) const;

    void PairController_StartFollow(engine::Object* sender, const MoveEventArgs& e);
    void PairController_EndFollow(engine::Object* sender);

    static constexpr int lockStage = 2;
    static constexpr int walkStage = 3;
    static constexpr int carStage = 4;
    static constexpr int followStage = 5;

    engine::Vector2 previousDirection_ = engine::Vector2::zero();
    /// The tile the glide under way ends on.
    engine::Vector2 stepEnd_;
    bool IsRailway = false;
    engine::Ref<RailwayController> CurrentRailway;
    int railwayCountCollision_ = 0;
    bool isInRailwayCollision_ = false;
    engine::Ref<engine::BoxCollider> deathTouchBoxCollider_;
    std::vector<engine::Ref<DirectionSignController>> directionSigns_;
    std::vector<engine::Ref<RailwayController>> railways_;
};

}  // namespace sixrealms

template <>
struct engine::EnumNames<sixrealms::EnemyPairState> {
    using T = sixrealms::EnemyPairState;
    static constexpr std::array<std::pair<std::string_view, T>, 7> values{{
        {"Directer", T::Directer},
        {"Follower", T::Follower},
        {"Waiting", T::Waiting},
        {"Locked", T::Locked},
        {"Dead", T::Dead},
        {"Looping", T::Looping},
        {"Auto", T::Auto},
    }};
};
