// GamepadController.hpp: the swipe pad: a drag longer than a fixed distance picks one of the four directions.
#pragma once

#include <optional>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

/// Sits on the screen-wide interface element tagged and named "Gamepad". The direction lives from the first
/// recognised swipe until the finger lifts, so holding the finger down keeps the hero walking; each swipe is
/// measured from where the previous one was recognised, so one long drag can turn several times.
class GamepadController : public engine::Component {
public:
    static void describe(engine::Fields<GamepadController>& f) {
        f("IsPointerDown", &GamepadController::IsPointerDown)("currentDirection",
                                                               &GamepadController::currentDirection);
    }

    /// Screen pixels along one axis that a drag must strictly exceed, whatever the screen's density.
    static constexpr float defaultMoveLength = 100.0f;
    static constexpr std::string_view padTag = "Gamepad";

    bool IsPointerDown = false;
    /// One of the four unit vectors, or zero while no swipe has been recognised in this touch.
    engine::Vector2 currentDirection;

    /// The centre of the pad's interface element on the screen, where held keys and a controller's directions
    /// press; nothing while the scene has no active pad.
    static std::optional<engine::Vector2> screenCentre(const engine::World& world);

    void onPointerDown(const engine::PointerEventData& event) override;
    void onPointerUp(const engine::PointerEventData& event) override;
    void onPointerMove(const engine::PointerEventData& event) override;

private:
    void readSwipe(engine::Vector2 pointer);
    static engine::Vector2 directionOfDrag(engine::Vector2 drag);

    float moveLength_ = defaultMoveLength;
    engine::Vector2 savedPosition_;
    engine::Vector2 catchedDirection_;
};

}  // namespace sixrealms
