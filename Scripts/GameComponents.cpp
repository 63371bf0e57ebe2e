// GameComponents.cpp: the game's components by the names scene files use (filled as the pieces arrive).
#include "Scripts/GameComponents.hpp"

namespace sixrealms {

void registerGameComponents() {}

}  // namespace sixrealms
