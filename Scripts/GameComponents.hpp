// GameComponents.hpp: registers the game's component classes so scene files can name them.
#pragma once

namespace sixrealms {

/// Safe to call more than once.
void registerGameComponents();

}  // namespace sixrealms
