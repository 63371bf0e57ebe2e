// PlayerWallController.hpp: marks a tile the hero refuses to enter.
#pragma once

#include "engine/scene/Component.hpp"

namespace sixrealms {

/// No fields, no behaviour: the hero finds these under "Items" at start-up and looks them up by tile. Not a
/// movement collider; it stops only the pieces that look it up.
class PlayerWallController : public engine::Component {};

}  // namespace sixrealms
