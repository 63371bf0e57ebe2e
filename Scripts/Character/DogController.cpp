// DogController.cpp: a dog remembers where it stood in the hierarchy, for platform riding.
#include "Scripts/Character/DogController.hpp"

namespace sixrealms {

void DogController::start() { InitialParent = gameObject().parent(); }

}  // namespace sixrealms
