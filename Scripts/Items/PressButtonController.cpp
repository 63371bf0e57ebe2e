// PressButtonController.cpp: who may press the button, its single press and its sinking.
#include "Scripts/Items/PressButtonController.hpp"

#include "Scripts/Scenes/SpriteLookX.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/scene/World.hpp"

namespace sixrealms {

namespace {

constexpr std::string_view togglePackSuffix = "_toggle";
constexpr std::string_view minibuttonType = "minibutton";
constexpr std::string_view upGroup = "up";
constexpr std::string_view downGroup = "down";

}  // namespace

bool PressButtonController::pressesButtons(std::string_view name) {
    return name == "Player" || name == "Queen" || name.starts_with("King") || name.starts_with("EnemyWaiting") ||
           name.starts_with("EnemyMagnet");
}

void PressButtonController::onTriggerEnter(engine::BoxCollider& other) {
    if (isPressed_ || !pressesButtons(other.gameObject().name())) return;
    Press();
}

void PressButtonController::Press() {
    if (isPressed_) return;
    // Set before anything else, so a second piece in the same step, or a listener pressing again from inside
    // its handler, finds the button pressed.
    isPressed_ = true;
    routines_.start(*this, sink());
    Pressed.raise();
}

engine::Routine PressButtonController::sink() {
    co_await engine::waitSeconds(sinkSeconds);
    showSprite(downGroup);
    co_await engine::waitSeconds(goneSeconds);
    world().destroy(gameObject());
}

void PressButtonController::RefreshSprite() { showSprite(upGroup); }

void PressButtonController::showSprite(std::string_view group) {
    if (!spriteRenderer_) spriteRenderer_ = gameObject().getComponentInChildren<engine::SpriteRenderer>();
    const std::string pack = SpriteLookX::regionPack(Region, togglePackSuffix);
    const std::string index = std::to_string(static_cast<int>(Color));
    SpriteLookX::show(spriteRenderer_.get(), SpriteLookX::name({pack, minibuttonType, group, index}),
                      [this](std::string_view kind, const std::string& line) {
                          reported_(kind, "PressButtonController on \"" + gameObject().path() + "\" " + line);
                      });
}

}  // namespace sixrealms
