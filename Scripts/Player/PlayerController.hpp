// PlayerController.hpp: the hero: its per-step decision from the swipe pad, its timed moves, death and events.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Scripts/Character/FollowerController.hpp"
#include "Scripts/Extensions/IChildren.hpp"
#include "Scripts/Extensions/IFollower.hpp"
#include "Scripts/Extensions/MoveEventHandler.hpp"
#include "Scripts/Extensions/TileMove.hpp"
#include "Scripts/Items/RailwayController.hpp"
#include "Scripts/Player/PlayerState.hpp"
#include "engine/core/ErrorOnce.hpp"
#include "engine/core/Math.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/InterfaceRef.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/scene/Routine.hpp"
#include "engine/view/Animator.hpp"
#include "engine/view/SpriteRenderer.hpp"

namespace sixrealms {

class GamepadController;
class IDirectionsManager;
class PlayerWallController;

/// On every physics step the hero reads the pad and starts at most one timed move; the move sets `Locked` in
/// the call that starts it and gives the state back when it ends. Other pieces write `State` (`Dead` from the
/// follower, `Waiting` from dog tunnels) and `Dogs`; they listen to the four events.
class PlayerController : public engine::Component, public IChildren, public IFollower {
public:
    static void describe(engine::Fields<PlayerController>& f) {
        f("State", &PlayerController::State)("CurrentDirection", &PlayerController::CurrentDirection)(
            "IsRailway", &PlayerController::IsRailway)("CurrentRailway", &PlayerController::CurrentRailway)(
            "PreviousDog", &PlayerController::PreviousDog)("SecondDog", &PlayerController::SecondDog)(
            "Dogs", &PlayerController::Dogs)("followerController", &PlayerController::followerController)(
            "interfaceAnimator", &PlayerController::interfaceAnimator)(
            "AnimationControl", &PlayerController::AnimationControl)("SpriteDrawer", &PlayerController::SpriteDrawer);
    }

    static constexpr float playerMoveTime = 0.15f;
    static constexpr float slowRailwayMoveTime = 0.3f;
    static constexpr float normalRailwayMoveTime = 0.15f;
    static constexpr float fastRailwayMoveTime = 0.075f;
    /// Pause between two wait records of a saving royal while the hero stands still.
    static constexpr std::int64_t waitRecordMilliseconds = 150;
    /// How far ahead the hero looks before a step.
    static constexpr float forwardProbeLength = 52.0f;
    /// A side or diagonal tile counts as free when its collider lies farther than this from the ray's origin.
    static constexpr float sideClearDistance = 0.9f;
    static constexpr float loadingSeconds = 1.5f;
    static constexpr float hitSeconds = 1.0f;

    PlayerState State = PlayerState::Loading;
    /// The direction of the move the hero is about to make or made last.
    engine::Vector2 CurrentDirection;
    /// The hero rides a car: set by the first car step, cleared by a car step that ends off the rails.
    bool IsRailway = false;
    /// The railway whose trigger the hero entered last; empty once it touches none.
    engine::Ref<RailwayController> CurrentRailway;
    /// The dog whose Next is the hero, and that dog's Previous; refreshed before each pad move, empty without dogs.
    engine::Ref<engine::GameObject> PreviousDog;
    engine::Ref<engine::GameObject> SecondDog;
    /// The dogs chained to the hero, filled and emptied by the dog tunnels.
    std::vector<engine::Ref<engine::GameObject>> Dogs;
    /// Set in the level: the level's follower, or empty.
    engine::Ref<FollowerController> followerController;
    /// Set in the level: the in-level interface's animation, whose "Start" closes the level.
    engine::Ref<engine::Animator> interfaceAnimator;
    /// Found among the hero's object and children when it is created.
    engine::Ref<engine::Animator> AnimationControl;
    engine::Ref<engine::SpriteRenderer> SpriteDrawer;

    /// Move events; the sender is this component.
    MoveEventHandler StartMove;
    EventHandler EndMove;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(engine::BoxCollider& other) override;
    void onTriggerExit(engine::BoxCollider& other) override;

    /// Raises StartFollow for a move another piece makes on the hero's behalf; the positions are the hero's own
    /// running tile step, whatever the arguments say.
    void RaiseStartFollow(engine::Vector2 direction, engine::Vector2 startPosition, engine::Vector2 endPosition);

    /// A death-touch collider under the hero's tile kills it (once) and starts Hit.
    void CheckDeathtouch();
    /// Before a follower step while the follower trails the dogs: points the follower at its dog, or, when the
    /// hero steps onto its own first dog, away from it (turning it where that way is shut). True for the latter.
    bool CheckIfFollowerGoBack();

    // The timed moves. Each sets `Locked` before it returns to its starter and never overwrites `Dead`.
    engine::Routine MovePlayer(engine::Vector2 direction);
    engine::Routine MovePlayer(engine::Vector2 direction, engine::Vector2 decal);
    engine::Routine MovePlayerAndFollower(engine::Vector2 direction);
    engine::Routine MovePlayerAndFollower(engine::Vector2 direction, engine::Vector2 decal);
    engine::Routine MovePlayerWithCar(engine::Vector2 direction);
    engine::Routine LoadingScene();
    engine::Routine Hit();

    // Runtime state, for the pieces and tests that look at the hero.
    float moveTime() const { return moveTime_; }
    bool isLoading() const { return isLoading_; }
    std::optional<bool> isOverMovementJumper() const { return isOverMovementJumper_; }
    engine::Vector2 startPos() const { return step_.start; }
    engine::Vector2 endPos() const { return step_.end; }
    std::optional<engine::Vector2> currentDecal() const { return currentDecal_; }
    int railwayCountCollision() const { return railwayCountCollision_; }
    bool isInRailwayCollision() const { return isInRailwayCollision_; }
    engine::Vector2 previousDirection() const { return previousDirection_; }
    /// When the hero last added a pause to a saving royal's recording, in the clock's real milliseconds.
    std::int64_t directionZeroTime() const { return directionZeroTime_; }
    GamepadController* gamepad() const;

private:
    // Creation.
    void findPad();
    void findLooks();
    void findBoardItems();
    void findRoyals();

    // The per-step decision, by state.
    void decideWhileLoading();
    void decideWhileLocked();
    void decideFromPad();
    void decideCarStep();
    void runDeathChecks(bool withFollower);

    // The pad decision's stages.
    bool refreshChainNeighbours();
    void stepForward(engine::Vector2 direction);
    void trySideStep(engine::Vector2 direction);
    std::optional<engine::Vector2> firstClearSide(engine::Vector2 direction);
    bool sideIsClear(engine::Vector2 direction, engine::Vector2 side);
    /// Empty when a railway in the way was authored without directions (the step then does nothing).
    std::optional<bool> railwayRefusesStep(engine::Vector2 direction);
    std::optional<bool> railwayRefusesSideStep(engine::Vector2 direction, engine::Vector2 side);
    bool wallRefusesStep(engine::Vector2 direction) const;
    bool wallRefusesSideStep(engine::Vector2 direction, engine::Vector2 side) const;
    void startMove(engine::Vector2 direction);
    void blockedSwipe(engine::Vector2 direction);
    void stopNotice();

    // The car decision's stages.
    std::optional<engine::Vector2> carDirection();
    void timeAndRecordCarStep(engine::Vector2 padDirection);

    // Recording for the saving royal.
    IDirectionsManager* savingRoyal() const;
    bool record(engine::Vector2 vector);
    void waitRecord();

    // Pieces of the timed moves.
    engine::Routine glide();
    void prepareStep(engine::Vector2 step);
    std::optional<bool> faceAtMoveStart(bool rightwards, bool leftwards);
    std::optional<bool> faceForCar(engine::Vector2 direction) const;
    void applyFacing(std::optional<bool> flipX, bool withTurnTrigger);
    void handBackState(bool toCarOnRails);
    bool followerCannotMove();
    bool followerTrailsDogs() const;
    void raiseStartMove(engine::Vector2 direction, engine::Vector2 start, engine::Vector2 end,
                        std::optional<bool> flipX);
    void raiseStartFollow(engine::Vector2 direction, bool goBack);

    // Looks.
    engine::Animator* animation();
    void setAnimationBool(std::string_view name, bool value);
    void fireAnimationTrigger(std::string_view name);
    bool facesLeft() const;
    void setFacesLeft(bool left);

    // Questions about the board.
    engine::Vector2 position() const;
    engine::Vector2 padDirection() const;
    bool padPointerDown() const;
    bool isPreviousDog(const engine::GameObject* object) const;
    bool isSecondDog(const engine::GameObject* object) const;
    std::int64_t now() const;
    /// Cases the level leaves undefined: each line is logged once per hero and the step that met it does nothing.
    void report(std::string_view message);

    float moveTime_ = playerMoveTime;
    bool isLoading_ = false;
    std::optional<bool> isOverMovementJumper_;
    /// The tile step running now, or the last one.
    TileStep step_;
    std::optional<engine::Vector2> currentDecal_;
    engine::Ref<GamepadController> gamepad_;
    std::vector<engine::Ref<PlayerWallController>> playerWalls_;
    std::vector<engine::Ref<RailwayController>> railways_;
    /// Kings or queens; empty when the level has none.
    std::optional<std::vector<engine::InterfaceRef<IDirectionsManager>>> directionsManagers_;
    int railwayCountCollision_ = 0;
    bool isInRailwayCollision_ = false;
    engine::Vector2 previousDirection_;
    std::int64_t directionZeroTime_ = 0;
    engine::ErrorOnce reported_;
};

}  // namespace sixrealms
