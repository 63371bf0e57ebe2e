// LevelButtonController.cpp: one button of a level-selection scene: locked, frontier or finished, and its level entry.
#include "Scripts/Scenes/LevelButtonController.hpp"

#include <cctype>
#include <cstdint>

#include "Scripts/Extensions/SceneManagerExtensions.hpp"
#include "Scripts/Scenes/LevelProgressionX.hpp"
#include "Scripts/Scenes/ResourcesManager.hpp"
#include "engine/core/Log.hpp"
#include "engine/localization/LocalizationService.hpp"
#include "engine/prefs/PreferenceStore.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/UIElement.hpp"

namespace sixrealms {

// Turns the stored frontier into the look and touch area of one level button, then turns a press
// and release into a level load. The comparison runs once, in start, so a frontier raised later
// shows only on a newly started button. It leaves its result in spriteIndex_, the rest look that
// the pointer handlers offset for a press and put back afterwards. isPointerDown_ carries the
// press from the down event to the release, and an exit in between clears it. The load itself is
// left to the LevelProgressionX::levelEntry routine.
void LevelButtonController::start() {
    refresh();
    showNumber();
}

void LevelButtonController::showNumber() {
    // The number is a label of the button's own tree, so it moves and shrinks with the button.
    if (engine::Text* label = gameObject().getComponentInChildren<engine::Text>()) label->setText(std::to_string(Level));
}

void LevelButtonController::refresh() {
    const engine::PreferenceStore* preferences = world().preferences();
    if (!preferences) reportOnce("has no preference store; the frontier counts as the first level");
    const std::int64_t frontier =
        preferences ? LevelProgressionX::currentLevel(*preferences) : LevelProgressionX::currentLevelDefault;
    // The frontier's place within this region: 0 or less before it, above 50 once the region is done.
    const std::int64_t frontierHere = frontier - LevelProgressionX::globalLevel(Region, 0);
    // With region number 1 and a stored frontier of 57, frontierHere is 57 - 50 = 7: levels 1 to 6
    // are finished, 7 is the frontier and 8 onwards are locked.
    if (Level > frontierHere) {
        // spriteIndex_ is not assigned in this branch and keeps its initial lockedSprite, so an
        // exit event would redraw the locked look.
        setTouchArea(false);
        showSprite(lockedSprite);
        return;
    }
    spriteIndex_ = Level == frontierHere ? frontierSprite : finishedSprite;
    setTouchArea(true);
    showSprite(spriteIndex_);
}

void LevelButtonController::onPointerDown(const engine::PointerEventData& /*event*/) {
    // The rest looks 1 and 3 become 2 and 4 here, which is why the finished look is not numbered
    // 2.
    showSprite(spriteIndex_ + pressedSpriteOffset);
    isPointerDown_ = true;
}

void LevelButtonController::onPointerUp(const engine::PointerEventData& /*event*/) {
    // A release counts only when the press began on this button and has not left it since.
    if (isPointerDown_) {
        showSprite(spriteIndex_);
        // levelEntry checks the same scene name as levelIsBuilt, but after its wait. The notice
        // below therefore appears at the release itself, not half a second later.
        startRoutine(LevelProgressionX::levelEntry(&world(), Region, Level));
        if (!levelIsBuilt()) sayComingSoon();
    }
    isPointerDown_ = false;
}

void LevelButtonController::onPointerExit(const engine::PointerEventData& /*event*/) {
    showSprite(spriteIndex_);
    isPointerDown_ = false;
}

bool LevelButtonController::levelIsBuilt() const {
    return SceneManagerExtensions::IsSceneNameExisting(world(), LevelProgressionX::levelSceneName(Region, Level));
}

void LevelButtonController::sayComingSoon() {
    engine::GameObject* holder = world().findByName(noticeLabelName);
    engine::Text* notice = holder ? holder->getComponent<engine::Text>() : nullptr;
    if (!notice) {
        // Not an error of the button: a scene may well choose to say nothing.
        if (!noticeMissingLogged_) {
            engine::Log::info("LevelButtonController on \"" + gameObject().path() + "\": " +
                              LevelProgressionX::levelSceneName(Region, Level) +
                              " is not in this build and the scene has no \"" + noticeLabelName +
                              "\" label to say so");
        }
        // Set after the first release without a label, so that repeated taps add no further log
        // lines.
        noticeMissingLogged_ = true;
        return;
    }
    engine::LocalizationService* texts = world().services().localization.get();
    if (!texts) {
        reportOnce("has no localization service; the notice shows its key");
        notice->setText(comingSoonKey);
        return;
    }
    notice->setText(texts->getLocalizedString(stringTable, comingSoonKey));
}

std::string LevelButtonController::spritePack() const {
    std::string pack = engine::enumName(Region);
    // std::tolower is undefined for negative values other than EOF, so each char passes through
    // unsigned char first.
    for (char& c : pack) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return pack + spritePackSuffix;
}

void LevelButtonController::setTouchArea(bool enabled) {
    // A world button is touched through its collider; a button drawn on the interface through its rectangle.
    if (engine::BoxCollider* collider = getComponent<engine::BoxCollider>()) {
        // The collider takes precedence: on an object with both components the UIElement is left
        // as it is.
        collider->setEnabled(enabled);
    } else if (engine::UIElement* element = getComponent<engine::UIElement>()) {
        element->setEnabled(enabled);
    } else {
        reportOnce("has neither a BoxCollider nor a UIElement to be touched through");
    }
}

std::string* LevelButtonController::shownSprite() {
    // The search is repeated on each call while neither reference is set. The returned pointer
    // leads into the component found, so use it at once rather than storing it.
    if (!spriteRenderer_ && !image_) {
        spriteRenderer_ = gameObject().getComponentInChildren<engine::SpriteRenderer>();
        if (!spriteRenderer_) image_ = gameObject().getComponentInChildren<engine::Image>();
    }
    if (engine::SpriteRenderer* renderer = spriteRenderer_.get()) return &renderer->sprite;
    if (engine::Image* image = image_.get()) return &image->sprite;
    return nullptr;
}

void LevelButtonController::showSprite(int index) {
    const ResourcesManager* catalogue = ResourcesManager::Instance.get();
    if (!catalogue) {
        reportOnce("has no sprite catalogue; the button keeps its look");
        return;
    }
    const std::string pack = spritePack();
    const engine::SpriteAsset* sprite = catalogue->GetSprite(pack, index);
    // A missing sprite is reported but does not end the method, because the name shown still has
    // to be cleared below.
    if (!sprite) reportOnce("finds no sprite \"" + pack + "_" + std::to_string(index) + "\"; the button shows none");
    std::string* shown = shownSprite();
    if (!shown) {
        reportOnce("has no SpriteRenderer or Image to show its look on");
        return;
    }
    // A name the catalogue lacks shows nothing rather than an old look that says the wrong thing.
    *shown = sprite ? sprite->name : std::string();
}

void LevelButtonController::reportOnce(const std::string& message) {
    reported_("LevelButtonController on \"" + gameObject().path() + "\" (" + engine::enumName(Region) + " level " +
              std::to_string(Level) + ") " + message);
}

}  // namespace sixrealms
