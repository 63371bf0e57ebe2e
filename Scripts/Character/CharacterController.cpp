// CharacterController.cpp: a talking character's start-up, speech, hint, exit, village taps and press-button end.
#include "Scripts/Character/CharacterController.hpp"

#include <string>
#include <vector>

#include "Scripts/Player/PlayerController.hpp"
#include "Scripts/Scenes/AdsManager.hpp"
#include "Scripts/Scenes/LevelProgressionX.hpp"
#include "Scripts/Scenes/ResourcesManager.hpp"
#include "Scripts/Scenes/TriggerBridge.hpp"
#include "engine/core/Log.hpp"
#include "engine/localization/LocalizationService.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/prefs/PreferenceStore.hpp"
#include "engine/scene/World.hpp"

namespace sixrealms {

namespace {

constexpr char scenePieceSeparator = '_';
constexpr std::size_t characterRendererPlace = 0;
constexpr std::size_t dialogRendererPlace = 1;
constexpr std::size_t indicationRendererPlace = 2;

/// The level piece of a scene name exactly as written ("07" in "LevelForest_07_Scene"); empty without a "_".
std::string levelPiece(std::string_view sceneName) {
    const std::size_t first = sceneName.find(scenePieceSeparator);
    if (first == std::string_view::npos) return {};
    const std::string_view rest = sceneName.substr(first + 1);
    return std::string(rest.substr(0, rest.find(scenePieceSeparator)));
}

}  // namespace

// --- creation and scene start ------------------------------------------------------------------------------

void CharacterController::awake() {
    boxCollider_ = gameObject().getComponentInChildren<engine::BoxCollider>();
    dialogText_ = gameObject().getComponentInChildren<engine::Text>();
    characterAnimator_ = gameObject().getComponentInChildren<engine::Animator>();
}

void CharacterController::start() {
    readCurrentLevel();
    shareLevelContext();
    bridgeTrigger();
    takeSpriteRenderers();
    placeDialog();
    showCharacter(idleType, standingIndex);
    if (speaksHere()) {
        startRoutine(speechRoutine());
        startRoutine(hintRoutine());
    }
    hideIfLocked();
    if (Region == sixrealms::Region::Tundra && !inVillage()) readSceneLevel();
    if (DialogPressButtonScene) listenToPressButton();
}

void CharacterController::readCurrentLevel() {
    const engine::PreferenceStore* preferences = world().preferences();
    if (!preferences) {
        report(Fault::NoPreferences, "no preference store; the frontier reads as level 1");
        currentLevel_ = LevelProgressionX::currentLevelDefault;
        return;
    }
    currentLevel_ = LevelProgressionX::currentLevel(*preferences);
}

void CharacterController::shareLevelContext() {
    // The interface wrote the scene level at creation; outside levels it is 0 and the last level's region stays.
    AdsManager* manager = AdsManager::Instance.get();
    if (manager && manager->CurrentSceneLevel != 0) manager->Region = Region;
}

void CharacterController::bridgeTrigger() {
    engine::BoxCollider* collider = boxCollider_.get();
    if (!collider) {
        report(Fault::NoCollider, "no BoxCollider in the character's tree; the hero and taps cannot reach it");
        return;
    }
    collider->gameObject().addComponent<TriggerBridge>().Initialize(*this);
}

void CharacterController::takeSpriteRenderers() {
    const std::vector<engine::SpriteRenderer*> drawers = gameObject().getComponentsInChildren<engine::SpriteRenderer>();
    auto at = [&drawers](std::size_t place) { return place < drawers.size() ? drawers[place] : nullptr; };
    spriteRenderer_ = at(characterRendererPlace);
    dialogSpriteRenderer_ = at(dialogRendererPlace);
    indicationSpriteRenderer_ = at(indicationRendererPlace);
    setShown(dialogSpriteRenderer_, false, Fault::NoDialogRenderer, "speech bubble");
    setShown(indicationSpriteRenderer_, false, Fault::NoIndicationRenderer, "hint bubble");
}

void CharacterController::placeDialog() {
    engine::SpriteRenderer* bubble = dialogSpriteRenderer_.get();
    if (!bubble) return;  // reported when the bubbles were hidden
    const engine::Vector3 origin = gameObject().position();
    engine::Vector3 offset = leftBubbleOffset;
    std::string_view side = leftBubbleType;
    if (IsDialogRight) {
        offset = rightBubbleOffset;
        side = rightBubbleType;
    } else if (IsBigMerlin) {
        offset = bigMerlinLeftBubbleOffset;
    }
    bubble->gameObject().setPosition(origin + offset);
    if (const ResourcesManager* resources = catalogue()) {
        show(bubble, resources->GetSprite(bubblePack, side), std::string(bubblePack) + "_" + std::string(side));
    }
}

bool CharacterController::speaksHere() const {
    // In the village only the door to the region being played talks; in levels every character does.
    const std::int64_t frontierRegion = LevelProgressionX::regionNumberOfGlobalLevel(currentLevel_);
    return regionNumber(Region) == frontierRegion || !inVillage();
}

bool CharacterController::isUnlocked() const {
    return currentLevel_ >= LevelProgressionX::globalLevel(Region, 1) ||
           gameObject().name() == parametersCharacterName;
}

void CharacterController::hideIfLocked() {
    if (!isUnlocked()) gameObject().setLocalScale(engine::Vector3(0.0f, 0.0f, 0.0f));
}

void CharacterController::listenToPressButton() {
    PressButtonController* button = DialogPressButtonController.get();
    if (!button) {
        report(Fault::NoPressButton, "DialogPressButtonScene is set but DialogPressButtonController is not; "
                                     "nothing ends the level");
        return;
    }
    button->Pressed.subscribe(this, &CharacterController::pressButtonPressed);
}

// --- speech and hint -----------------------------------------------------------------------------------------

engine::Routine CharacterController::speechRoutine() {
    co_await engine::waitSeconds(speechDelaySeconds);
    if (Dialog) {
        setShown(dialogSpriteRenderer_, true, Fault::NoDialogRenderer, "speech bubble");
        showLine(dialogKey());
        if (DialogTimeLimit) {
            co_await engine::waitSeconds(dialogTimeLimitSeconds);
            setShown(dialogSpriteRenderer_, false, Fault::NoDialogRenderer, "speech bubble");
        }
    }
    if (DialogPressButtonController) readSceneLevel();
}

std::string CharacterController::dialogKey() {
    std::string key = DialogLocalizationKey;
    if (DialogLocalizationKeyWithMapID) {
        const std::string& sceneName = world().activeSceneName();
        currentSceneLevel_ = LevelProgressionX::readSceneLevel(sceneName);
        key += scenePieceSeparator;
        key += levelPiece(sceneName);
    }
    return key;
}

void CharacterController::showLine(const std::string& key) {
    engine::Text* label = dialogText_.get();
    if (!label) {
        report(Fault::NoText, "no Text in the character's tree; the bubble shows no line");
        return;
    }
    engine::LocalizationService* texts = world().services().localization.get();
    if (!texts) {
        report(Fault::NoLocalization, "no localization service; the bubble shows the key \"" + key + "\"");
        label->setText(key);
        return;
    }
    label->setText(texts->getLocalizedString(engine::enumName(DialogLocalizationTable), key));
}

engine::Routine CharacterController::hintRoutine() {
    co_await engine::waitSeconds(hintDelaySeconds);
    if (IndicationTimeLimit == 0.0f) co_return;
    setTrigger(hintTriggerSize, hintTriggerOffset);
    setShown(indicationSpriteRenderer_, true, Fault::NoIndicationRenderer, "hint bubble");
    showCharacter(turnType, turnIndex);
    // Single precision on purpose: 1, 2 or 4 seconds leave a sliver after five ticks, which earns a sixth blink.
    float remaining = IndicationTimeLimit;
    const float tick = remaining / hintTicks;
    while (remaining > 0.0f) {
        remaining -= tick;
        setShown(indicationSpriteRenderer_, true, Fault::NoIndicationRenderer, "hint bubble");
        co_await engine::waitSeconds(tick * hintShownShareOfTick);
        setShown(indicationSpriteRenderer_, false, Fault::NoIndicationRenderer, "hint bubble");
        co_await engine::waitSeconds(tick * hintShownShareOfTick);
    }
    setTrigger(restingTriggerSize, restingTriggerOffset);
    if (IndicationAfterTime) {
        setShown(indicationSpriteRenderer_, true, Fault::NoIndicationRenderer, "hint bubble");
        setTrigger(hintTriggerSize, hintTriggerOffset);
    }
}

void CharacterController::setTrigger(engine::Vector2 size, engine::Vector2 offset) {
    engine::BoxCollider* collider = boxCollider_.get();
    if (!collider) {
        report(Fault::NoCollider, "no BoxCollider in the character's tree; the hero and taps cannot reach it");
        return;
    }
    collider->setSize(size);
    collider->setOffset(offset);
}

// --- endings -------------------------------------------------------------------------------------------------

void CharacterController::triggerEnter(engine::BoxCollider& other) {
    if (!isUnlocked() || DialogPressButtonScene) return;
    if (!isLivingHero(other.gameObject())) return;
    showCharacter(jumpType, jumpIndex);
    startClosingTransition();
}

void CharacterController::triggerExit(engine::BoxCollider& /*other*/) {}

bool CharacterController::isLivingHero(const engine::GameObject& object) {
    if (object.name() != heroName) return false;
    const PlayerController* hero = object.getComponent<PlayerController>();
    if (!hero) {
        report(Fault::HeroWithoutController,
               "an object named \"Player\" without a PlayerController entered; the level does not end");
        return false;
    }
    return hero->State != PlayerState::Dead;
}

bool CharacterController::acceptsTaps() const { return inVillage() && isUnlocked(); }

void CharacterController::onPointerDown(const engine::PointerEventData& /*event*/) {
    if (!acceptsTaps()) return;
    showCharacter(idleType, pressedIndex);
    isPointerDown_ = true;
}

void CharacterController::onPointerUp(const engine::PointerEventData& /*event*/) {
    if (!acceptsTaps() || !isPointerDown_) return;
    showCharacter(jumpType, jumpIndex);
    isPointerUp_ = true;
    startClosingTransition();
    isPointerDown_ = false;
}

void CharacterController::onPointerExit(const engine::PointerEventData& /*event*/) {
    if (!acceptsTaps()) return;
    // A finger that slid off cancels the tap; one that lifted on the character keeps the jump on show.
    if (!isPointerUp_) showCharacter(idleType, standingIndex);
    isPointerDown_ = false;
}

void CharacterController::pressButtonPressed() {
    Dialog = true;
    startRoutine(speechRoutine());
    fireVictory();
    if (DialogPressButtonSecondScene) return;
    readSceneLevelIfMissing();
    startRoutine(LevelProgressionX::gameEnd(&world(), LevelProgressionX::FinishedLevel{Region, currentSceneLevel_}));
}

void CharacterController::startClosingTransition() {
    if (!interfaceAnimator) {
        report(Fault::NoInterfaceAnimator, "no interfaceAnimator set; the next scene loads without the closing "
                                           "animation");
    }
    if (inVillage()) {
        startRoutine(LevelProgressionX::closingTransition(&world(), interfaceAnimator,
                                                          LevelProgressionX::regionEntrySceneName(Region),
                                                          std::nullopt));
        return;
    }
    readSceneLevelIfMissing();
    startRoutine(LevelProgressionX::closingTransition(
        &world(), interfaceAnimator, LevelProgressionX::nextSceneInBuild(world(), Region, currentSceneLevel_),
        LevelProgressionX::FinishedLevel{Region, currentSceneLevel_}));
}

void CharacterController::readSceneLevelIfMissing() {
    if (currentSceneLevel_ == 0 && LevelProgressionX::isLevelSceneName(world().activeSceneName())) readSceneLevel();
}

void CharacterController::readSceneLevel() {
    currentSceneLevel_ = LevelProgressionX::readSceneLevel(world().activeSceneName());
}

bool CharacterController::inVillage() const {
    return world().activeSceneName() == LevelProgressionX::villageSceneName;
}

// --- looks ---------------------------------------------------------------------------------------------------

void CharacterController::showCharacter(std::string_view type, int index) {
    engine::SpriteRenderer* drawer = spriteRenderer_.get();
    if (!drawer) {
        report(Fault::NoCharacterRenderer, "no SpriteRenderer in the character's tree; it shows nothing");
        return;
    }
    const ResourcesManager* resources = catalogue();
    if (!resources) return;
    show(drawer, resources->GetSprite(Character, type, index),
         Character + "_" + std::string(type) + "_" + std::to_string(index));
}

void CharacterController::show(engine::SpriteRenderer* drawer, const engine::SpriteAsset* sprite,
                               const std::string& wanted) {
    if (!sprite) {
        // A wrong pack must show on the board: the drawer shows nothing rather than the look before.
        report(Fault::NoSprite, "no sprite \"" + wanted + "\" in the catalogue; it shows none");
        drawer->sprite.clear();
        return;
    }
    drawer->sprite = sprite->name;
}

const ResourcesManager* CharacterController::catalogue() {
    const ResourcesManager* resources = ResourcesManager::Instance.get();
    if (!resources) report(Fault::NoCatalogue, "no ResourcesManager; the character keeps its old look");
    return resources;
}

void CharacterController::setShown(const engine::Ref<engine::SpriteRenderer>& drawer, bool shown, Fault missing,
                                   std::string_view what) {
    engine::SpriteRenderer* renderer = drawer.get();
    if (!renderer) {
        report(missing, "no " + std::string(what) + " (a SpriteRenderer after the character's own); it never shows");
        return;
    }
    renderer->setEnabled(shown);
}

void CharacterController::fireVictory() {
    engine::Animator* animator = characterAnimator_.get();
    if (!animator) {
        report(Fault::NoAnimator, "no Animator in the character's tree; its victory does not play");
        return;
    }
    animator->setTrigger(victoryTrigger);
}

void CharacterController::report(Fault fault, std::string_view message) {
    const auto bit = static_cast<std::uint32_t>(fault);
    if ((reportedFaults_ & bit) != 0) return;
    reportedFaults_ |= bit;
    engine::Log::error("CharacterController on \"" + gameObject().path() + "\": " + std::string(message));
}

}  // namespace sixrealms
