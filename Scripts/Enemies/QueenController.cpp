// QueenController.cpp: the queen remembers its parent at creation, for platform riding.
#include "Scripts/Enemies/QueenController.hpp"

namespace sixrealms {

void QueenController::awake() { InitialParent = gameObject().parent(); }

}  // namespace sixrealms
