// DogTunnelDirectionController.hpp: a lever on the board that turns a dog tunnel each time the hero walks over it.
#pragma once

#include "Scripts/Items/DogTunnelController.hpp"
#include "engine/headless/BoardState.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/view/Animator.hpp"

namespace sixrealms {

/// Every passage of the hero toggles its tunnel; two passages leave it as it was. A hero that a tunnel walks
/// across it during a hand-over does not count.
class DogTunnelDirectionController : public engine::Component, public engine::BoardStatePart {
public:
    static void describe(engine::Fields<DogTunnelDirectionController>& f) {
        f("IsRight", &DogTunnelDirectionController::IsRight)(
            "DogTunnelController", &DogTunnelDirectionController::DogTunnelController);
    }

    static constexpr const char* activeTrigger = "IsActive";

    /// The direction the switch last set (authored equal to the tunnel's first direction).
    bool IsRight = true;
    engine::Ref<sixrealms::DogTunnelController> DogTunnelController;

    void awake() override;
    void addBoardState(engine::BoardHash& hash) const override { hash.add(IsRight); }
    void onTriggerEnter(engine::BoxCollider& other) override;

private:
    engine::Ref<engine::Animator> animator_;
};

}  // namespace sixrealms
