// PointerEventRaiser.cpp: finding the pad and handing it the element's pointer events.
#include "Scripts/Scenes/PointerEventRaiser.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/scene/World.hpp"
#include "engine/view/PointerRouter.hpp"

namespace sixrealms {

void PointerEventRaiser::awake() {
    if (!target) target = world().findByName(padObjectName);
    if (!target) reportMissingPad();
}

void PointerEventRaiser::onPointerDown(const engine::PointerEventData& event) { forward(event); }

void PointerEventRaiser::onPointerUp(const engine::PointerEventData& event) { forward(event); }

void PointerEventRaiser::onPointerMove(const engine::PointerEventData& event) { forward(event); }

void PointerEventRaiser::forward(const engine::PointerEventData& event) {
    engine::GameObject* pad = target.get();
    if (!pad) {
        reportMissingPad();
        return;
    }
    // A raiser on the pad itself would hand each event back to itself without end.
    if (pad == &gameObject()) return;
    engine::PointerRouter::send(*pad, event);
}

void PointerEventRaiser::reportMissingPad() {
    reported_("PointerEventRaiser on \"" + gameObject().path() + "\": no object named \"" +
              std::string(padObjectName) + "\" in the scene; its pointer events go nowhere");
}

}  // namespace sixrealms
