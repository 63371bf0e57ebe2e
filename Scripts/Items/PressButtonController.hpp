// PressButtonController.hpp: a one-shot plate whose press is heard by the pieces waiting for it.
#pragma once

#include "engine/scene/Component.hpp"
#include "engine/scene/Event.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

/// Works once: the first press tells every listener, later ones do nothing. What may step on it, its sprites
/// and its sinking come with the full button; for now a scene binding or a test presses it.
class PressButtonController : public engine::Component {
public:
    static void describe(engine::Fields<PressButtonController>& f) {
        f.operation("Press", &PressButtonController::Press);
    }

    /// Raised once, at the first press.
    engine::Event<> Pressed;

    void Press();
    bool isPressed() const { return isPressed_; }

private:
    bool isPressed_ = false;
};

}  // namespace sixrealms
