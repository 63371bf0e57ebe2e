// QueenController.hpp: the queen as the hero sees it: a royal that can record the hero's actions.
#pragma once

#include "Scripts/Enemies/IDirectionsManager.hpp"
#include "Scripts/Extensions/IChildren.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

/// Recording, replaying and the queen's looks come with the full queen; the hero only appends to Directions
/// while IsSaving is set.
class QueenController : public engine::Component, public IChildren, public IDirectionsManager {
public:
    static void describe(engine::Fields<QueenController>& f) {
        f("IsSaving", &QueenController::IsSaving)("Directions", &QueenController::Directions);
    }

    void awake() override;
};

}  // namespace sixrealms
