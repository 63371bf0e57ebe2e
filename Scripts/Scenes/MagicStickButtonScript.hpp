// MagicStickButtonScript.hpp: the on-screen button the hero holds up his magic stick with; a swipe drops it.
#pragma once

#include <optional>
#include <string>

#include "Scripts/Player/PlayerController.hpp"
#include "engine/core/ErrorOnce.hpp"
#include "engine/headless/BoardState.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/ui/Image.hpp"
#include "engine/view/SpriteRenderer.hpp"

namespace sixrealms {

class GamepadController;

/// Held while the first finger (or a mouse button) is down on it: it shows "magicstick_1", raises the hero's
/// "IsMagicStick" and reads as IsPointerDown to the magnet enemies. Lifting the finger, sliding it off, or the pad
/// taking a direction lets go. Without a hero or a pad in the scene the button still shows and holds; it only
/// has nobody to tell. On the level tools' board, held or not is its state.
class MagicStickButtonScript : public engine::Component, public engine::BoardStatePart {
public:
    static void describe(engine::Fields<MagicStickButtonScript>& f) {
        f("IsPointerDown", &MagicStickButtonScript::IsPointerDown)("playerController",
                                                                   &MagicStickButtonScript::playerController);
    }

    static constexpr const char* buttonTag = "MagicStickButton";
    static constexpr const char* spritePack = "magicstick";
    static constexpr int releasedSprite = 0;
    static constexpr int heldSprite = 1;
    static constexpr const char* heroAnimationBool = "IsMagicStick";

    bool IsPointerDown = false;
    /// Set in the level: the hero whose stick the button raises.
    engine::Ref<PlayerController> playerController;

    /// The centre of the button on the screen, where the window's stick key and controller button press it;
    /// nothing while the scene has no active button.
    static std::optional<engine::Vector2> screenCentre(const engine::World& world);

    void start() override;
    void fixedUpdate() override;
    void onPointerDown(const engine::PointerEventData& event) override;
    void onPointerUp(const engine::PointerEventData& event) override;
    void onPointerExit(const engine::PointerEventData& event) override;

    void addBoardState(engine::BoardHash& hash) const override { hash.add(IsPointerDown); }

    /// The sprite shown now, for tests and dumps.
    std::string shownSprite() const;

private:
    /// Only the first touch and mouse buttons hold the stick; a second finger is some other gesture.
    static bool countsAsStickPointer(const engine::PointerEventData& event);
    void hold();
    void release();
    void show(int index);
    void setHeroStick(bool raised);
    bool padHasDirection() const;
    void findSpriteDrawer();

    engine::Ref<GamepadController> gamepad_;
    /// The button's look: the Image of an interface button, or a SpriteRenderer for one drawn in the world.
    engine::Ref<engine::Image> image_;
    engine::Ref<engine::SpriteRenderer> spriteRenderer_;
    engine::ErrorOnce reported_;
};

}  // namespace sixrealms
