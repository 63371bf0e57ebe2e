// Button.hpp: a pressable interface element that shows a pressed look and calls its bound operations on a click.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/scene/Component.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/ui/BoundEvent.hpp"
#include "engine/ui/PressTracker.hpp"

namespace engine {

/// A click is a pointer down on the button and its up over the button; dragging off before lifting cancels it.
/// With `longPressSeconds` above zero, a press that stays over the button that long (game time) is a long press
/// instead: `onLongPress` is raised once, while the pointer is still down, and that press makes no click when it
/// lifts. Leaving the button ends the chance of a long press for that press; a shorter press still clicks.
/// The button needs a UIElement (or, on a world object, a collider) to be hit. Its look is the sprite of the Image
/// (else the SpriteRenderer) of its object: `pressedSprite` while pressed, `normalSprite` at rest. An empty
/// `normalSprite` leaves the sprite the image had before the press; an empty `pressedSprite` shows no change.
class Button : public Component {
public:
    /// A button that is not interactable ignores pointers and never clicks.
    bool interactable = true;
    std::string normalSprite;
    std::string pressedSprite;
    BoundEvent<> onClick;
    /// Seconds a press must stay over the button to be a long press; 0: the button has none.
    float longPressSeconds = 0.0f;
    BoundEvent<> onLongPress;

    static void describe(Fields<Button>& f) {
        f("interactable", &Button::interactable)("normalSprite", &Button::normalSprite)(
            "pressedSprite", &Button::pressedSprite)("onClick", &Button::onClick)(
            "longPressSeconds", &Button::longPressSeconds)("onLongPress", &Button::onLongPress);
        f.operation("setInteractable", &Button::setInteractable);
    }

    void setInteractable(bool value);
    /// A pointer is down on the button and over it: the front end may also dim or offset it.
    bool isPressed() const { return press_.pressed(); }
    /// Sets the sprite shown at rest (e.g. the game swapping a button's picture), shown at once unless pressed.
    void setNormalSprite(const std::string& sprite);

    void start() override;
    /// Times the press for a long press.
    void update() override;
    void onDisable() override;
    void onPointerDown(const PointerEventData& event) override;
    void onPointerUp(const PointerEventData& event) override;
    void onPointerMove(const PointerEventData& event) override;
    void onPointerExit(const PointerEventData& event) override;

private:
    std::string* shownSprite() const;
    void showLook();

    void endPress();

    PressTracker press_;
    /// Game time of the press that may still become a long press; nothing once it cannot.
    std::optional<std::int64_t> longPressFrom_;
    /// The press held now was a long press: its release is no click.
    bool longPressed_ = false;
    /// The image's own sprite, remembered at a press when there is no normalSprite to go back to.
    std::string restSprite_;
    bool showingPressed_ = false;
};

}  // namespace engine
