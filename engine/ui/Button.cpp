// Button.cpp: presses, clicks and the pressed look of a button.
#include "engine/ui/Button.hpp"

#include <cmath>

#include "engine/scene/World.hpp"
#include "engine/ui/Image.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "engine/view/UIElement.hpp"

namespace engine {

// Turns pointer events into clicks and long presses, and swaps the object's sprite to match. The
// pointer handlers feed press_, and showLook then changes the sprite only when the pressed state
// differs from showingPressed_. A press can also start a timer that update checks; once
// onLongPress is raised, lifting that press raises no click.
void Button::setInteractable(bool value) {
    interactable = value;
    if (!interactable) {
        press_.cancel();
        endPress();
        showLook();
    }
}

void Button::setNormalSprite(const std::string& sprite) {
    normalSprite = sprite;
    // While the pressed look shows, the new sprite is only stored; showLook puts it on at release.
    if (std::string* shown = shownSprite(); shown && !showingPressed_) *shown = sprite;
}

void Button::start() {
    if (std::string* shown = shownSprite(); shown && !normalSprite.empty()) *shown = normalSprite;
}

void Button::update() {
    if (!longPressFrom_ || !press_.pressed()) return;
    const std::int64_t held = world().clock().timeNanoseconds() - *longPressFrom_;
    // Compared in whole nanoseconds: 0.5 seconds is 500,000,000.
    if (held < std::llround(static_cast<double>(longPressSeconds) * 1e9)) return;
    // Cleared before raising, so one press raises onLongPress at most once.
    longPressFrom_.reset();
    longPressed_ = true;
    onLongPress.raise();
}

void Button::onDisable() {
    press_.cancel();
    endPress();
    showLook();
}

void Button::endPress() {
    longPressFrom_.reset();
    longPressed_ = false;
}

void Button::onPointerDown(const PointerEventData& event) {
    if (!interactable) return;
    if (!press_.down(event)) return;
    endPress();
    if (longPressSeconds > 0.0f) longPressFrom_ = world().clock().timeNanoseconds();
    showLook();
}

void Button::onPointerMove(const PointerEventData& event) {
    press_.move(event);
    showLook();
}

void Button::onPointerExit(const PointerEventData& event) {
    press_.exit(event);
    // Moving off the button gives up the long press; coming back and lifting still clicks.
    if (press_.held() && !press_.pressed()) longPressFrom_.reset();
    showLook();
}

void Button::onPointerUp(const PointerEventData& event) {
    const bool holder = press_.held() && press_.pointerId() == event.pointerId;
    // Copied now because endPress clears it before the click is decided.
    const bool longPressed = longPressed_;
    const bool clicked = press_.up(event, getComponent<UIElement>());
    // Another pointer lifting must not stop the holder's timer.
    if (holder) endPress();
    showLook();
    if (clicked && interactable && !longPressed) onClick.raise();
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
        // Kept for the release, which restores it when normalSprite is empty.
        restSprite_ = *shown;
        if (!pressedSprite.empty()) *shown = pressedSprite;
    } else {
        *shown = normalSprite.empty() ? restSprite_ : normalSprite;
    }
}

}  // namespace engine
