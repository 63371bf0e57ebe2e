// PlayerRegistration.cpp: the hero's components and the swipe pad.
#include "Scripts/GameComponents.hpp"

namespace sixrealms {

void registerPlayerComponents() {}

}  // namespace sixrealms
