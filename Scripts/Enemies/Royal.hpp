// Royal.hpp: what kings and the queen share: the invisible wait, the recording, the replay and the death touch.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Scripts/Enemies/IDirectionsManager.hpp"
#include "Scripts/Enemies/KingState.hpp"
#include "Scripts/Extensions/IChildren.hpp"
#include "Scripts/Items/ISwordManager.hpp"
#include "engine/core/ErrorOnce.hpp"
#include "engine/core/Math.hpp"
#include "engine/headless/BoardState.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Routine.hpp"
#include "engine/view/Animator.hpp"

namespace sixrealms {

class EnemyWallController;
class PlayerController;
class SwordController;

/// A royal stands invisible on its tile until the hero steps there, records the hero's actions until it holds
/// `fullDirectionsCount` of them, then shows itself and replays them one per `moveTime`, in `Locked` while one
/// runs. Kings and the queen differ in who else they tell, whether recording goes on, how a run ends and where
/// their sword comes from; the hooks below are those differences.
class Royal : public engine::Component,
              public IChildren,
              public IDirectionsManager,
              public ISwordManager,
              public engine::BoardStatePart {
public:
    static constexpr float defaultMoveTime = 0.15f;
    static constexpr int defaultFullDirectionsCount = 32;
    /// How far ahead a royal looks before a step, as the hero does.
    static constexpr float forwardProbeLength = 52.0f;
    /// The hero stands on the royal when both axes differ by at most this much.
    static constexpr float standingReach = 0.5f;
    static constexpr float fadeStep = 0.2f;
    static constexpr int hitFadeSteps = 5;
    static constexpr float hitFadeSeconds = 0.2f;
    static constexpr float vanishSeconds = 0.5f;

    float moveTime = defaultMoveTime;
    int fullDirectionsCount = defaultFullDirectionsCount;

    void awake() override;
    void update() override;

    engine::GameObject& swordBearer() override { return gameObject(); }

    /// What decides the royal's future: its position, its state, whether it saves, the actions still to replay
    /// (the first one is under way while `Locked`), the way it faces (its next StartMove says it), and, while it
    /// saves or runs, its phase: where the clock stands in its cycle, how long ago the hero added a pause (when the
    /// next pause comes in) and, in the middle of an action, the hit or the way home, how many frames ago that
    /// began. That is all of the clock its future depends on.
    void addBoardState(engine::BoardHash& hash) const override;
    /// The recording as the royal will play it: a step it is bound to take into a wall is used up on the spot,
    /// as a pause is (the same time, the same StartMove, the same facing), and reads as one. Bound to: from every
    /// tile the steps before may have left it on; a step onto a tile where a block, a toggle block, an enemy wall
    /// or a dog may stand then, or toward a row or column with no wall ahead, may leave it on either tile, a step
    /// onto any other tile does take it there (the hero and the follower never stop a royal).
    std::vector<engine::Vector2> actionsAsPlayed() const;
    /// Saving or running, the royal changes as time passes (the hero's pauses fill its recording, it replays, it
    /// fades, it goes home).
    bool boardTimed() const override;
    bool boardPhased() const override { return true; }
    /// Until the recording is full, through an action, the hit or the way home, and through every pause it has
    /// next to replay, the royal only counts down to its next act (a queen's next act may be a step the hero has
    /// yet to make).
    bool boardCountingDown() const override;
    /// A run that ends by itself (the king's: he no longer records) is read once it is over, as a slide is; the
    /// hero's swipes in the middle of one are not searched.
    bool boardBusy() const override;

    engine::Vector2 initialPosition() const { return initialPosition_; }

    /// The replay of one recorded action: a pause (zero vector), a step, or a step the board refuses, each
    /// lasting `moveTime` and each raising StartMove. Sets nothing but the position and the facing; the caller
    /// set `Locked` and decides what follows.
    engine::Routine replayAction(engine::Vector2 action);

protected:
    /// The catalogue pack of the spawn frames: "king" or "queen".
    virtual std::string_view pack() const = 0;
    /// The hero has just stepped on the royal and it starts to save.
    virtual void saved() {}
    /// The recording holds its full count; the royal shows itself next.
    virtual void recorded() {}
    /// Before each replayed action, once `Locked` is set.
    virtual void beforeAction() {}
    /// One action has been replayed and taken off the list.
    virtual void afterAction() = 0;
    /// The sword the royal hands back when it vanishes, or nullptr.
    virtual SwordController* sword() = 0;
    /// After a death, once the list is cleared.
    virtual void diedAndCleared() {}
    /// The royal is back on its tile, in `Wait`.
    virtual void backHome() {}

    /// Hand the sword back, clear the looks and wait out of sight; then back on its own tile in `Wait`.
    engine::Routine vanishAndReturn();
    void report(std::string_view kind, const std::string& line);
    PlayerController* hero() const;

private:
    void waitForHero();
    bool heroStandsOn() const;
    /// In `Wait` with the hero on its tile: it saves on the next frame.
    bool aboutToSave() const;
    /// Replaying its recording, in an action, or fading and going home after a hit.
    bool running() const;
    void replayNext();
    bool touchedByDeath();
    engine::Routine recording();
    engine::Routine hit();
    bool stepAllowed(engine::Vector2 action);
    void raiseStartMove();
    void showSpawnFrame(int index);
    void setIsMoving(bool moving);
    void lowerAlpha();
    void showBody(bool shown);
    engine::Vector2 position() const { return gameObject().position().xy(); }

    engine::Vector2 initialPosition_;
    /// The clock when the royal's scene was loaded, and when its action, its hit or its way home began.
    std::int64_t loadedNanoseconds_ = 0;
    std::int64_t stageNanoseconds_ = 0;
    engine::Ref<engine::Animator> animator_;
    engine::Ref<engine::BoxCollider> boxCollider_;
    engine::Ref<engine::BoxCollider> deathTouchBoxCollider_;
    engine::Ref<PlayerController> playerController_;
    std::vector<engine::Ref<EnemyWallController>> enemyWalls_;
    engine::ErrorOnce reported_;
};

}  // namespace sixrealms
