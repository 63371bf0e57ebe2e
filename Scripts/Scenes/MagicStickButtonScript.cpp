// MagicStickButtonScript.cpp: holding and dropping the magic stick, and the button's two looks.
#include "Scripts/Scenes/MagicStickButtonScript.hpp"

#include "Scripts/Scenes/GamepadController.hpp"
#include "Scripts/Scenes/ResourcesManager.hpp"
#include "engine/scene/World.hpp"
#include "engine/view/Animator.hpp"
#include "engine/view/PointerEventData.hpp"
#include "engine/view/UIElement.hpp"

namespace sixrealms {
namespace {
/// The pad holds a direction when its squared length reaches this.
constexpr float directionEpsilonSquared = 1e-10f;
}  // namespace

// Static, so a caller can find the button without holding this component; the lookup goes by tag
// alone, and the empty optional has to be handled by the caller.
std::optional<engine::Vector2> MagicStickButtonScript::screenCentre(const engine::World& world) {
    return engine::UIElement::centreOfTagged(world, buttonTag);
}

// The drawer has to be found before show() runs, because show() writes only to image_ or
// spriteRenderer_. A scene without a tagged pad leaves gamepad_ empty, which padHasDirection()
// reads as no direction.
void MagicStickButtonScript::start() {
    findSpriteDrawer();
    const engine::GameObject* pad = world().findWithTag(GamepadController::padTag);
    gamepad_ = pad ? pad->getComponent<GamepadController>() : nullptr;
    show(releasedSprite);
}

// Checked at every fixed step, not only when the direction changes, so a press made while the pad
// already has a direction lasts only until the next step.
void MagicStickButtonScript::fixedUpdate() {
    // A swipe on the pad means the player wants to walk: the stick comes down at once.
    if (IsPointerDown && padHasDirection()) release();
}

void MagicStickButtonScript::onPointerDown(const engine::PointerEventData& event) {
    if (countsAsStickPointer(event)) hold();
}

void MagicStickButtonScript::onPointerUp(const engine::PointerEventData& event) {
    if (countsAsStickPointer(event)) release();
}

// Also runs when the stick is not held; release() then just writes the resting state again.
void MagicStickButtonScript::onPointerExit(const engine::PointerEventData& event) {
    if (countsAsStickPointer(event)) release();
}

// Ids -1 and 0 pass, id 1 does not. Press, lift and exit share this test, so a second finger can
// neither raise the stick nor drop it.
bool MagicStickButtonScript::countsAsStickPointer(const engine::PointerEventData& event) {
    return event.pointerId <= 0;
}

// Look, hero and flag change together here and in release(); changing one alone would let the
// button, the animation and the readers of IsPointerDown disagree.
void MagicStickButtonScript::hold() {
    show(heldSprite);
    setHeroStick(true);
    IsPointerDown = true;
}

void MagicStickButtonScript::release() {
    show(releasedSprite);
    setHeroStick(false);
    IsPointerDown = false;
}

// Compares squared lengths, which spares a square root: (0.001, 0) gives about 1e-6 and counts,
// while (0, 0) does not.
bool MagicStickButtonScript::padHasDirection() const {
    const GamepadController* pad = gamepad_.get();
    return pad && pad->currentDirection.sqrLength() >= directionEpsilonSquared;
}

// Each link may be empty, the hero as well as his animator; the call then does nothing and the
// button keeps its own state.
void MagicStickButtonScript::setHeroStick(bool raised) {
    PlayerController* hero = playerController.get();
    engine::Animator* animation = hero ? hero->AnimationControl.get() : nullptr;
    if (animation) animation->setBool(heroAnimationBool, raised);
}

// An Image wins over a SpriteRenderer, and the second search runs only when the first finds
// nothing, so at most one of the two is set here.
void MagicStickButtonScript::findSpriteDrawer() {
    if (image_ || spriteRenderer_) return;
    image_ = gameObject().getComponentInChildren<engine::Image>();
    if (!image_) spriteRenderer_ = gameObject().getComponentInChildren<engine::SpriteRenderer>();
}

void MagicStickButtonScript::show(int index) {
    const ResourcesManager* catalogue = ResourcesManager::Instance.get();
    const engine::SpriteAsset* sprite = catalogue ? catalogue->GetSprite(spritePack, index) : nullptr;
    const std::string name = std::string(spritePack) + "_" + std::to_string(index);
    if (!sprite) reported_("sprite", "MagicStickButtonScript on \"" + gameObject().path() + "\" finds no sprite \"" +
                                         name + "\"; the button shows none");
    // A missing look shows nothing rather than the other state's look.
    const std::string shown = sprite ? sprite->name : std::string();
    if (engine::Image* image = image_.get()) image->sprite = shown;
    else if (engine::SpriteRenderer* renderer = spriteRenderer_.get()) renderer->sprite = shown;
}

// Asks the drawers in the same order as show(). An empty string means either that no drawer was
// found or that the sprite was missing.
std::string MagicStickButtonScript::shownSprite() const {
    if (const engine::Image* image = image_.get()) return image->sprite;
    if (const engine::SpriteRenderer* renderer = spriteRenderer_.get()) return renderer->sprite;
    return {};
}

}  // namespace sixrealms
