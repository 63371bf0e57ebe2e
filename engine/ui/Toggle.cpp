// Toggle.cpp: flipping a toggle by click or by code, keeping its group exclusive and its look current.
#include "engine/ui/Toggle.hpp"

#include "engine/ui/Image.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "engine/view/UIElement.hpp"

namespace engine {

// Clicks and both setters funnel into set(), which may be refused by the active group, then stores
// the value, updates the Image and has the group turn the others off before raising its own
// notice.
void Toggle::setIsOn(bool value) { set(value, true); }

void Toggle::setIsOnWithoutNotify(bool value) { set(value, false); }

ToggleGroup* Toggle::activeGroup() const {
    ToggleGroup* g = group.get();
    return g && g->isActiveAndEnabled() ? g : nullptr;
}

void Toggle::set(bool value, bool notify) {
    if (value == isOn_) return;
    ToggleGroup* g = activeGroup();
    if (!value && g && !g->allowSwitchOff && !g->othersOn(*this)) return;
    // Stored before any notice goes out, so a handler that sets the same value again stops at the
    // equality check.
    isOn_ = value;
    showLook();
    if (isOn_ && g) g->turnOthersOff(*this, notify);
    if (notify) onValueChanged.raise(isOn_);
}

void Toggle::start() { showLook(); }

void Toggle::onDisable() { press_.cancel(); }

void Toggle::onPointerDown(const PointerEventData& event) {
    if (interactable) press_.down(event);
}

void Toggle::onPointerMove(const PointerEventData& event) { press_.move(event); }

void Toggle::onPointerExit(const PointerEventData& event) { press_.exit(event); }

void Toggle::onPointerUp(const PointerEventData& event) {
    // up() is tested first so that a toggle made non-interactable during the press still lets go
    // of its pointer.
    if (press_.up(event, getComponent<UIElement>()) && interactable) setIsOn(!isOn_);
}

void Toggle::showLook() {
    Image* image = getComponent<Image>();
    if (!image) return;
    const std::string& sprite = isOn_ ? onSprite : offSprite;
    if (!sprite.empty()) image->sprite = sprite;
    if (const std::optional<Vector3>& color = isOn_ ? onColor : offColor) image->color = *color;
}

}  // namespace engine
