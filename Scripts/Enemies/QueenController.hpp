// QueenController.hpp: the queen: once saved she records for good and walks the hero's path 32 actions behind.
#pragma once

#include "Scripts/Enemies/Royal.hpp"
#include "Scripts/Items/SwordController.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

/// She never changes another royal's state, never fades, and her run ends only with a death touch, which clears
/// her list and stops her recording; her sword is the one the level gives her.
class QueenController : public Royal {
public:
    static void describe(engine::Fields<QueenController>& f) {
        f("State", &QueenController::State)("IsSaving", &QueenController::IsSaving)(
            "Directions", &QueenController::Directions)("moveTime", &QueenController::moveTime)(
            "fullDirectionsCount", &QueenController::fullDirectionsCount)("SwordController",
                                                                         &QueenController::SwordController);
    }

    /// Set in the level; empty when the queen carries no sword.
    engine::Ref<sixrealms::SwordController> SwordController;

protected:
    std::string_view pack() const override { return "queen"; }
    void afterAction() override { State = KingState::Move; }
    sixrealms::SwordController* sword() override { return SwordController.get(); }
    void diedAndCleared() override { IsSaving = false; }
};

}  // namespace sixrealms
