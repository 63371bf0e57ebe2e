// KingController.cpp: a king remembers its parent at creation, for platform riding.
#include "Scripts/Enemies/KingController.hpp"

namespace sixrealms {

void KingController::awake() { InitialParent = gameObject().parent(); }

}  // namespace sixrealms
