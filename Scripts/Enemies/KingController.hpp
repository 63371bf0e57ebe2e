// KingController.hpp: a king: saved by the hero stepping on his tile, he replays 32 of the hero's actions once.
#pragma once

#include <vector>

#include "Scripts/Enemies/Royal.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

/// One king at a time records or runs: saving one makes every other king `Unavaiable` until his run or his
/// death is over, when all of them wait again. He fades over his last four actions, and after his last one he
/// drops the sword and goes back to his tile.
class KingController : public Royal {
public:
    static void describe(engine::Fields<KingController>& f) {
        f("State", &KingController::State)("IsSaving", &KingController::IsSaving)(
            "Directions", &KingController::Directions)("moveTime", &KingController::moveTime)(
            "fullDirectionsCount", &KingController::fullDirectionsCount);
    }

    /// The king fades over this many last actions.
    static constexpr std::size_t fadingActions = 4;
    static constexpr std::string_view kingTag = "King";
    static constexpr std::string_view swordTag = "Sword";

    void awake() override;

    const std::vector<engine::Ref<KingController>>& otherKings() const { return otherKings_; }

protected:
    std::string_view pack() const override { return "king"; }
    void saved() override { setOtherKings(KingState::Unavaiable); }
    void recorded() override { IsSaving = false; }
    void beforeAction() override;
    void afterAction() override;
    SwordController* sword() override;
    void backHome() override { setOtherKings(KingState::Wait); }

private:
    void setOtherKings(KingState state);

    std::vector<engine::Ref<KingController>> otherKings_;
    engine::Ref<SwordController> swordController_;
};

}  // namespace sixrealms
