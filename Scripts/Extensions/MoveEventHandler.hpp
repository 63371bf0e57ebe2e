// MoveEventHandler.hpp: the event shapes of a leader's moves (start of a move, and the plain stop notice).
#pragma once

#include "Scripts/Extensions/MoveEventArgs.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/Event.hpp"

namespace sixrealms {

/// StartMove, StartFollow: (sender, the move). Handlers: void onX(engine::Object* sender, const MoveEventArgs& e).
using MoveEventHandler = engine::Event<engine::Object*, const MoveEventArgs&>;

/// EndMove, EndFollow: the sender only; the stop carries nothing else. Handlers: void onX(engine::Object* sender).
using EventHandler = engine::Event<engine::Object*>;

}  // namespace sixrealms
