// MovementRegistration.cpp: the movement frame's components and the game's layer names.
#include "Scripts/GameComponents.hpp"

namespace sixrealms {

void registerMovementComponents() {}

}  // namespace sixrealms
