// KingController.hpp: a king as the hero sees it: a royal that can record the hero's actions.
#pragma once

#include "Scripts/Enemies/IDirectionsManager.hpp"
#include "Scripts/Extensions/IChildren.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

/// Recording, replaying and the king's looks come with the full king; the hero only appends to Directions
/// while IsSaving is set.
class KingController : public engine::Component, public IChildren, public IDirectionsManager {
public:
    static void describe(engine::Fields<KingController>& f) {
        f("IsSaving", &KingController::IsSaving)("Directions", &KingController::Directions);
    }

    void awake() override;
};

}  // namespace sixrealms
