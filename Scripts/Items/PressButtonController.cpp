// PressButtonController.cpp: the button's single press.
#include "Scripts/Items/PressButtonController.hpp"

namespace sixrealms {

void PressButtonController::Press() {
    if (isPressed_) return;
    // Set before raising, so a listener that presses again from inside its handler cannot raise it twice.
    isPressed_ = true;
    Pressed.raise();
}

}  // namespace sixrealms
