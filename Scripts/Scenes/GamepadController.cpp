// GamepadController.cpp: turning drags on the pad into the hero's direction.
#include "Scripts/Scenes/GamepadController.hpp"

#include <cmath>

#include "engine/scene/World.hpp"
#include "engine/view/PointerEventData.hpp"
#include "engine/view/UIElement.hpp"

namespace sixrealms {

std::optional<engine::Vector2> GamepadController::screenCentre(const engine::World& world) {
    return engine::UIElement::centreOfTagged(world, padTag);
}

void GamepadController::onPointerDown(const engine::PointerEventData& event) {
    // Pressing only sets the anchor that drags are measured from. The direction stays zero until a
    // move goes far enough, so a plain tap never turns the hero.
    IsPointerDown = true;
    savedPosition_ = event.position;
}

void GamepadController::onPointerUp(const engine::PointerEventData& /*event*/) {
    IsPointerDown = false;
    savedPosition_ = engine::Vector2::zero();
    currentDirection = engine::Vector2::zero();
    // This must be cleared too: onPointerMove copies it on every move, so the next touch's first
    // small movement would otherwise bring back the last swipe.
    catchedDirection_ = engine::Vector2::zero();
}

void GamepadController::onPointerMove(const engine::PointerEventData& event) {
    if (!IsPointerDown) return;
    readSwipe(event.position);
    currentDirection = catchedDirection_;
}

void GamepadController::readSwipe(engine::Vector2 pointer) {
    const engine::Vector2 drag = pointer - savedPosition_;
    // With the limit at 100, a drag of (100, 0) is ignored, while (101, 40) gives right and moves
    // the anchor to the pointer.
    if (std::fabs(drag.x) > moveLength_ || std::fabs(drag.y) > moveLength_) {
        catchedDirection_ = directionOfDrag(drag);
        savedPosition_ = pointer;
    }
}

engine::Vector2 GamepadController::directionOfDrag(engine::Vector2 drag) {
    // A drag as long across as up counts as vertical.
    if (std::fabs(drag.x) > std::fabs(drag.y)) return drag.x > 0.0f ? engine::Vector2::right() : engine::Vector2::left();
    // A tie lands here: (120, 120) gives up and (120, -120) gives down.
    return drag.y > 0.0f ? engine::Vector2::up() : engine::Vector2::down();
}

}  // namespace sixrealms
