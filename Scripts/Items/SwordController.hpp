// SwordController.hpp: the sword: taken by the hero or a royal, handed from the hero to a running royal, dropped
// when a royal's run ends, swung at blocks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/Extensions/BusyRoutines.hpp"
#include "Scripts/Extensions/MoveEventHandler.hpp"
#include "Scripts/Items/ISwordManager.hpp"
#include "Scripts/Items/SwordState.hpp"
#include "engine/core/ErrorOnce.hpp"
#include "engine/core/Math.hpp"
#include "engine/headless/BoardState.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/InterfaceRef.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/scene/Routine.hpp"
#include "engine/view/SpriteRenderer.hpp"

namespace sixrealms {

class PlayerController;

/// The sword rides above its carrier, its sprite on the side behind the carrier's facing. It listens to one
/// carrier's StartMove at most, and to nobody while it lies free. Taken (`isPressed`) lasts from a pickup until
/// one second after a royal drops it; while taken only an object named "Queen" can pick it up again.
class SwordController : public engine::Component, public engine::BoardStatePart {
public:
    static void describe(engine::Fields<SwordController>& f) {
        f("state", &SwordController::state)("spriteCenterAlign", &SwordController::spriteCenterAlign)(
            "spriteLeftAlign", &SwordController::spriteLeftAlign)("spriteRightAlign",
                                                                  &SwordController::spriteRightAlign);
    }

    static constexpr std::string_view swordTag = "Sword";
    static constexpr std::string_view swingPack = "excalibur";
    static constexpr int restingFrame = 0;
    static constexpr int firstLeftSwingFrame = 1;
    static constexpr int firstRightSwingFrame = 5;
    static constexpr int swingFrames = 4;
    static constexpr float swingFrameSeconds = 0.1f;
    static constexpr float releaseSeconds = 1.0f;
    /// A running royal this close to the sword on both axes takes it from the hero.
    static constexpr float transferReach = 0.5f;

    SwordState state = SwordState::Wait;
    engine::Vector3 spriteCenterAlign{0.5f, 1.1f, 0.0f};
    /// While the carrier faces right, and the front of a left-facing carrier's swing.
    engine::Vector3 spriteLeftAlign{0.2f, 1.1f, 0.0f};
    /// While the carrier faces left, and the front of a right-facing carrier's swing.
    engine::Vector3 spriteRightAlign{0.8f, 1.1f, 0.0f};

    void awake() override;
    /// Who carries it or is about to, taken or free, where it is and on whom: carried, it is no longer under
    /// "Items", where the board finds the pieces' places.
    void addBoardState(engine::BoardHash& hash) const override;
    /// While a pickup waits for its carrier to stand on the sword's tile, and in the second after a drop.
    bool boardBusy() const override;
    void update() override;
    void onTriggerEnter(engine::BoxCollider& other) override;
    void onTriggerExit(engine::BoxCollider& other) override;

    /// A royal whose run ends or who dies calls this: the sword drops where the royal stands (onto a platform
    /// named "Platform" that carries him, else under "Items") and can be taken again a second later. A royal
    /// that does not hold it changes nothing.
    void RemoveFromKing();
    /// The swing a block starts when the sword comes within its reach; a sword lying free has nobody to swing it.
    engine::Routine OpenDor();

    bool isPressed() const { return isPressed_; }
    ISwordManager* swordManagerController() const { return carrier_.get(); }
    const std::vector<engine::InterfaceRef<ISwordManager>>& allSwordManagerControllers() const { return royals_; }
    /// The StartMove the sword listens to now, or nullptr.
    const MoveEventHandler* listenedTo() const;
    engine::SpriteRenderer* spriteRenderer() const { return spriteRenderer_.get(); }

private:
    // Finding the partners.
    void findRoyals();

    // Pickups and the transfer.
    engine::Routine heroPickup();
    engine::Routine royalPickup(engine::InterfaceRef<ISwordManager> royal);
    void transferToRunningRoyal();
    /// The one royal of the list that is not `Unavaiable`; with none or several, nothing (said once).
    engine::InterfaceRef<ISwordManager> availableRoyal(std::string_view what);
    bool standsOnSword(const engine::GameObject& carrier) const;
    void attachTo(engine::GameObject& carrier, bool facesLeft);
    engine::Routine release();

    // Facing.
    void listenTo(MoveEventHandler& event, engine::Component& owner);
    void stopListening();
    void onCarrierStartMove(engine::Object* sender, const MoveEventArgs& e);
    void alignBehind(bool carrierFacesLeft);
    void setSpriteOffset(engine::Vector3 offset);
    void showFrame(int index);
    bool heroFacesLeft() const;

    void report(std::string_view kind, const std::string& line);

    bool isPressed_ = false;
    engine::Ref<engine::GameObject> items_;
    engine::Ref<engine::SpriteRenderer> spriteRenderer_;
    engine::Ref<PlayerController> playerController_;
    engine::InterfaceRef<ISwordManager> carrier_;
    std::vector<engine::InterfaceRef<ISwordManager>> royals_;
    engine::RoutineHandle pickup_;
    /// The hero has entered and the sword waits for it to end a step on its tile.
    bool pendingHero_ = false;
    BusyRoutines routines_;
    // The one StartMove the facing handler is subscribed to, and the component that owns that event.
    MoveEventHandler* listened_ = nullptr;
    engine::Ref<engine::Component> listenedOwner_;
    engine::ErrorOnce reported_;
};

}  // namespace sixrealms
