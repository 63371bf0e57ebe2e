// PointerEvent.hpp: one press, drag or release of a mouse button or finger, from the platform or a script.
#pragma once

#include "engine/core/Math.hpp"

namespace engine {

enum class PointerAction { Down, Move, Up };

/// Mouse buttons use negative ids so they never clash with touches, which take the lowest free index from 0 up.
inline constexpr int kLeftMouseButton = -1;
inline constexpr int kRightMouseButton = -2;
inline constexpr int kMiddleMouseButton = -3;

struct PointerEvent {
    PointerAction action = PointerAction::Down;
    Vector2 position;  ///< Screen pixels, origin bottom-left, y up.
    int pointerId = kLeftMouseButton;

    bool operator==(const PointerEvent&) const = default;
};

}  // namespace engine
