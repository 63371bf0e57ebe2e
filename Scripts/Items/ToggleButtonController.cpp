// ToggleButtonController.cpp: the button's links, its walk-ons and its look.
#include "Scripts/Items/ToggleButtonController.hpp"

#include <string_view>

#include "Scripts/Scenes/SpriteLookX.hpp"
#include "engine/physics/BoxCollider.hpp"

namespace sixrealms {

namespace {

constexpr std::string_view buttonType = "button";
constexpr std::string_view toggledGroup = "up";
constexpr std::string_view untoggledGroup = "down";

/// The follower, dogs, the sword and enemies' death touches pass over a button without pressing it.
bool walksOnButtons(std::string_view name) {
    // These two names must match whole, while "Dog" and "Sword" below are refused anywhere in a
    // name: "Dog2" presses nothing, but "Thief2" would press. The tests are case-sensitive.
    if (name == "Thief" || name == "DeathTouchEnemy") return false;
    return name.find("Dog") == std::string_view::npos && name.find("Sword") == std::string_view::npos;
}

const engine::GameObject* greatGrandparent(const engine::GameObject& object) {
    const engine::GameObject* parent = object.parent();
    const engine::GameObject* grandparent = parent ? parent->parent() : nullptr;
    return grandparent ? grandparent->parent() : nullptr;
}

}  // namespace

void ToggleButtonController::start() {
    linkWithButtonsUnder(gameObject().parent());
    // The parent's subtree lies inside this larger one, so where both ancestors exist the second
    // search meets the first one's buttons again.
    linkWithButtonsUnder(greatGrandparent(gameObject()));
    RefreshSprite();
}

void ToggleButtonController::linkWithButtonsUnder(const engine::GameObject* ancestor) {
    if (!ancestor) return;
    for (ToggleButtonController* button : ancestor->getComponentsInChildren<ToggleButtonController>()) {
        // Listening to itself would flip the button a second time when onTriggerEnter raises
        // Toggled, undoing the walk-on.
        if (button == this || button->Color != Color) continue;
        button->Toggled.subscribe(this, &ToggleButtonController::onLinkedToggled);
    }
}

// Linked buttons listen to each other, so raising Toggled here would send the event back and forth
// without end.
void ToggleButtonController::onLinkedToggled(engine::Object* /*sender*/) { flip(); }

void ToggleButtonController::onTriggerEnter(engine::BoxCollider& other) {
    if (!walksOnButtons(other.gameObject().name())) return;
    // The flip comes before the event, so a listener that reads IsToggled finds the new state.
    flip();
    Toggled.raise(this);
}

void ToggleButtonController::flip() {
    IsToggled = !IsToggled;
    RefreshSprite();
}

void ToggleButtonController::RefreshSprite() {
    // The renderer is looked up once and kept; while none is found, each refresh searches again.
    if (!spriteRenderer_) spriteRenderer_ = gameObject().getComponentInChildren<engine::SpriteRenderer>();
    const std::string_view group = IsToggled ? toggledGroup : untoggledGroup;
    SpriteLookX::show(*this, spriteRenderer_.get(),
                      SpriteLookX::name({SpriteLookX::regionPack(Region, spritePackSuffix), buttonType, group,
                                         std::to_string(colorIndex(Color))}),
                      reported_);
}

}  // namespace sixrealms
