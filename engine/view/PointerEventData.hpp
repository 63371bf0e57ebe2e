// PointerEventData.hpp: what a pointer handler is told about the pointer.
#pragma once

#include "engine/core/Math.hpp"

namespace engine {

class GameObject;

enum class PointerEventKind { Down, Up, Move, Exit };

struct PointerEventData {
    PointerEventKind kind = PointerEventKind::Down;
    /// Screen pixels, origin bottom-left, y up.
    Vector2 position;
    /// Screen position of the down that began this press.
    Vector2 pressPosition;
    /// Mouse buttons are negative (left -1, right -2, middle -3); touches count from 0.
    int pointerId = -1;
};

}  // namespace engine
