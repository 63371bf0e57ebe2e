// EnemyWallController.hpp: marks a tile that enemies, kings and the queen refuse to enter.
#pragma once

#include "engine/scene/Component.hpp"

namespace sixrealms {

/// No fields, no behaviour: enemies and royals find these under "Items" and look them up by tile. The hero
/// walks through them.
class EnemyWallController : public engine::Component {};

}  // namespace sixrealms
