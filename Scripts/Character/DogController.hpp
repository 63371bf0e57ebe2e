// DogController.hpp: a dog of a chain: its two neighbours and its owner (the chain's moves come with the full dog).
#pragma once

#include "Scripts/Extensions/IChildren.hpp"
#include "Scripts/Extensions/IFollower.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/InterfaceRef.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

/// Neighbours as the chain owner reads them: Next points towards the owner (the owner itself for the first
/// dog), Previous away from it (for the last dog, the piece that closes the chain).
class DogController : public engine::Component, public IChildren {
public:
    static void describe(engine::Fields<DogController>& f) {
        f("Next", &DogController::Next)("Previous", &DogController::Previous)("Follower", &DogController::Follower);
    }

    engine::Ref<engine::GameObject> Next;
    engine::Ref<engine::GameObject> Previous;
    /// The chain owner the dog is connected to (the hero or a pairing enemy); empty while it is alone.
    engine::InterfaceRef<IFollower> Follower;

    void start() override;
};

}  // namespace sixrealms
