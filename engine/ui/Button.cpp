// Button.cpp: presses, clicks and the pressed look of a button.
#include "engine/ui/Button.hpp"

#include "engine/ui/Image.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "engine/view/UIElement.hpp"

namespace engine {

void Button::setInteractable(bool value) {
    interactable = value;
    if (!interactable) {
        press_.cancel();
        showLook();
    }
}

void Button::setNormalSprite(const std::string& sprite) {
    normalSprite = sprite;
    if (std::string* shown = shownSprite(); shown && !showingPressed_) *shown = sprite;
}

void Button::start() {
    if (std::string* shown = shownSprite(); shown && !normalSprite.empty()) *shown = normalSprite;
}

void Button::onDisable() {
    press_.cancel();
    showLook();
}

void Button::onPointerDown(const PointerEventData& event) {
    if (!interactable) return;
    if (press_.down(event)) showLook();
}

void Button::onPointerMove(const PointerEventData& event) {
    press_.move(event);
    showLook();
}

void Button::onPointerExit(const PointerEventData& event) {
    press_.exit(event);
    showLook();
}

void Button::onPointerUp(const PointerEventData& event) {
    const bool clicked = press_.up(event, getComponent<UIElement>());
    showLook();
    if (clicked && interactable) onClick.raise();
}

std::string* Button::shownSprite() const {
    if (Image* image = getComponent<Image>()) return &image->sprite;
    if (SpriteRenderer* renderer = getComponent<SpriteRenderer>()) return &renderer->sprite;
    return nullptr;
}

void Button::showLook() {
    const bool pressed = press_.pressed();
    if (pressed == showingPressed_) return;
    showingPressed_ = pressed;
    std::string* shown = shownSprite();
    if (!shown) return;
    if (pressed) {
        restSprite_ = *shown;
        if (!pressedSprite.empty()) *shown = pressedSprite;
    } else {
        *shown = normalSprite.empty() ? restSprite_ : normalSprite;
    }
}

}  // namespace engine
