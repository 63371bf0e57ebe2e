// InterfaceManager.cpp: a scene's interface overlay: go-back label, level title, village message, hints, unlock button.
#include "Scripts/Scenes/InterfaceManager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/InputScript.hpp"

#include <limits>
#include <vector>

#include "Scripts/Scenes/AdsManager.hpp"
#include "Scripts/Scenes/LevelProgressionX.hpp"
#include "Scripts/Scenes/ResourcesManager.hpp"
#include "engine/core/Log.hpp"
#include "engine/localization/LocalizationService.hpp"
#include "engine/platform/NetworkReachability.hpp"
#include "engine/prefs/PreferenceStore.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Image.hpp"
#include "engine/view/UIElement.hpp"
#include "engine/view/SpriteRenderer.hpp"

namespace sixrealms {

namespace {

// These positions follow the order in which the object's tree yields its labels and buttons, so
// reordering the authored tree changes which part plays which role. The first three count labels,
// while the unlock index counts buttons.
constexpr std::size_t goBackLabelIndex = 0;
constexpr std::size_t titleLabelIndex = 1;
constexpr std::size_t labelsOfALevelInterface = 2;
constexpr std::size_t labelsOfAVillageInterface = 1;
constexpr std::size_t unlockButtonIndex = 2;
constexpr const char* loadSceneOperation = "LoadScene";

/// Asked of the held advert itself, so that an advert closed without its reward (still held, no longer
/// showable) counts as no advert at all.
bool rewardedAdReady(const AdsManager& ads) { return ads.RewardedAd && ads.RewardedAd->canShowAd(); }

// One matching call among several on the same click is enough. Both the component name and the
// operation name must match, so a LoadScene bound to another component does not count.
bool callsLoadScene(const engine::Button& button) {
    for (const engine::BoundCall& call : button.onClick.calls) {
        if (call.component == "InterfaceManager" && call.operation == loadSceneOperation) return true;
    }
    return false;
}

}  // namespace

// --- creation and scene start ----------------------------------------------------------------------------

void InterfaceManager::awake() {
    // Both steps belong in awake because start reads their results: the labels for localizing, and
    // the scene level for deciding whether this is the frontier.
    takeTreeParts();
    recordSceneLevel();
}

void InterfaceManager::takeTreeParts() {
    interfaceAnimator_ = gameObject().getComponentInChildren<engine::Animator>();
    // Two or more labels give the go-back label and the title, and exactly one gives the village
    // message. With none, the references stay as they were, and the localizing methods report the
    // label they miss.
    const std::vector<engine::Text*> labels = gameObject().getComponentsInChildren<engine::Text>();
    if (labels.size() >= labelsOfALevelInterface) {
        goBackText_ = labels[goBackLabelIndex];
        titleText_ = labels[titleLabelIndex];
    } else if (labels.size() == labelsOfAVillageInterface) {
        messageString = labels.front();
    }
}

void InterfaceManager::recordSceneLevel() {
    AdsManager* ads = AdsManager::Instance.get();
    if (!ads) return;
    // Only level scenes carry a "_"; every other scene plays no level.
    const std::string& scene = world().activeSceneName();
    // Writing zero outside levels matters because the advertising manager's value would otherwise
    // still be the one set by an earlier scene.
    ads->CurrentSceneLevel = LevelProgressionX::hasSceneLevel(scene) ? LevelProgressionX::readSceneLevel(scene) : 0;
}

void InterfaceManager::start() {
    // An empty key means the scene wants no such label, so the method is not called and no missing
    // label is reported.
    if (!GoBackString.empty()) localizeGoBack();
    if (!TitleString.empty()) localizeTitle();
    if (!UndoString.empty()) localizeUndo();
    if (messageString) startRoutine(villageMessageRoutine());
    if (IsFingerActive) startRoutine(fingerRoutine());
    // Without an advertising manager there is neither a banner to ask for nor an advert to unlock with.
    if (!AdsManager::Instance) return;
    // The advertising manager was checked just above, and both set-up methods dereference it
    // without a check of their own, so neither may be called before that test.
    if (LevelProgressionX::isLevelSceneName(world().activeSceneName())) setUpBanner();
    setUpUnlock();
}

void InterfaceManager::localizeGoBack() {
    engine::Text* label = goBackText_.get();
    if (!label) {
        reportOnce("has a go-back key \"" + GoBackString + "\" but no go-back label (the first of two labels)");
        return;
    }
    // Without a localization service there is no text, and the label keeps what was authored.
    if (std::optional<std::string> text = localized(GoBackString)) label->setText(*text);
}

void InterfaceManager::localizeTitle() {
    engine::Text* title = titleText_.get();
    if (!title) {
        reportOnce("has a title key \"" + TitleString + "\" but no title label (the second of two labels)");
        return;
    }
    if (std::optional<std::string> text = localized(TitleString)) title->setText(*text);
    if (TitleString == levelTitleKey) {
        const int level = LevelProgressionX::readSceneLevel(world().activeSceneName());
        // The number is appended to whatever the title holds by now: a translated "Level" in level
        // 7 becomes "Level 7". If no translation could be fetched, the authored text gets the
        // number instead.
        title->setText(title->text + " " + std::to_string(level));
    } else {
        disableTitleButton();
    }
}

void InterfaceManager::disableTitleButton() {
    // A title that is not a level number leads nowhere: its button stays visible but ignores touches.
    engine::GameObject* holder = titleText_->gameObject().parent();
    // The button is looked for on the label's parent, since the label is only the text shown on
    // it. A label without a parent is reported the same way as a parent without a button.
    engine::Button* button = holder ? holder->getComponent<engine::Button>() : nullptr;
    if (!button) {
        reportOnce("has no button on the title's parent to disable");
        return;
    }
    button->setInteractable(false);
}

void InterfaceManager::setUpBanner() {
    AdsManager& ads = *AdsManager::Instance;
    // The count stops at the largest int, because adding one more would overflow a signed number,
    // which is undefined behaviour.
    if (ads.ActualSceneCount < std::numeric_limits<int>::max()) ++ads.ActualSceneCount;
    startRoutine(bannerRoutine());
}

void InterfaceManager::setUpUnlock() {
    AdsManager& ads = *AdsManager::Instance;
    // Behind the frontier the unlock button keeps its authored look and skips straight to the next level.
    if (!onFrontierLevel(ads)) return;
    const std::vector<engine::Button*> buttons = gameObject().getComponentsInChildren<engine::Button>();
    // The index is 2, so at least three buttons are needed; with two or fewer the reference stays
    // empty and no routine is started.
    if (buttons.size() <= unlockButtonIndex) {
        reportOnce("is on the frontier level but has no unlock button (the third button of its tree)");
        return;
    }
    // The reference has to be set before showUnlockLook runs, as that method dereferences it
    // unchecked.
    unlockAd_ = buttons[unlockButtonIndex];
    showUnlockLook(adUnavailableSprite);
    // Besides blocking touches, this is what keeps unlockRoutine alive: it ends as soon as it
    // finds the button interactable, so it must be switched off before the routine starts.
    unlockAd_->setInteractable(false);
    // An advert that is already showable is kept. Without a network nothing is requested here;
    // unlockRoutine asks once the network returns.
    if (!rewardedAdReady(ads) && networkReachable()) ads.LoadRewardedAd();
    startRoutine(unlockRoutine());
}

bool InterfaceManager::onFrontierLevel(const AdsManager& ads) {
    const engine::PreferenceStore* preferences = world().preferences();
    if (!preferences) {
        reportOnce("cannot read \"CurrentLevel\" without a preference store; the unlock button is left alone");
        return false;
    }
    // The level's character copies its region into the advertising manager when it starts, which may be after
    // this interface does; the scene's name says the region whatever the order.
    const Region region = LevelProgressionX::readSceneRegion(world().activeSceneName()).value_or(ads.Region);
    // Both sides are level numbers counted across regions, so the scene's own level has to be
    // converted with its region before it can be compared with the saved progress.
    return LevelProgressionX::currentLevel(*preferences) ==
           LevelProgressionX::globalLevel(region, ads.CurrentSceneLevel);
}

// --- routines -----------------------------------------------------------------------------------------------

engine::Routine InterfaceManager::villageMessageRoutine() {
    co_await engine::waitSeconds(villageMessageSeconds);
    // The label is fetched after the wait rather than before it, so a label lost in that second
    // ends the routine quietly.
    engine::Text* label = messageString.get();
    if (!label) co_return;
    if (std::optional<std::string> text = localized(villageMessageKey)) label->setText(*text);
}

// The third hint comes one second after the second, which is also how long a sweep lasts. Two
// sweeps can therefore meet, and the sweep counter decides which one owns the finger.
engine::Routine InterfaceManager::fingerRoutine() {
    co_await engine::waitSeconds(firstFingerSeconds);
    fireFinger();
    co_await engine::waitSeconds(secondFingerSeconds);
    fireFinger();
    co_await engine::waitSeconds(thirdFingerSeconds);
    fireFinger();
}

void InterfaceManager::fireFinger() {
    // The slide starts before the animator is looked up, so the finger still moves across the pad
    // when there is no animation to trigger.
    startRoutine(fingerSweepRoutine(engine::Vector2::zero(), fingerSweepPixels, std::nullopt));
    if (engine::Animator* animator = interfaceAnimator_.get()) {
        animator->setTrigger(fingerTrigger);
        return;
    }
    reportOnce("has no animation to play the finger hint on");
}

namespace {

/// Along one axis: how far a slide must move to stay within 0..`size`, when the rectangle spans `low`..`high` at
/// rest and the slide shifts it from `from` to `to`.
float ontoScreen(float low, float high, float from, float to, float size) {
    // The span covers both ends of the slide. For a rectangle from 900 to 1000 sliding from 0 to
    // 240 on a screen of 1080, the highest edge is 1240 and the result is -160. If the span is
    // wider than the screen, the low edge wins and is placed at 0.
    const float lowest = low + std::min(from, to);
    const float highest = high + std::max(from, to);
    if (lowest < 0.0f) return -lowest;
    if (highest > size) return std::max(size - highest, -lowest);
    return 0.0f;
}

}  // namespace

float InterfaceManager::fingerTurnTowards(engine::Vector2 direction) {
    constexpr float degreesPerRadian = 57.29577951308232f;
    // Within -180 (excluded) and 180 whatever the sign of a zero, so that down is always 180 and up 0.
    const float turn = std::atan2(-direction.x, direction.y) * degreesPerRadian + 0.0f;
    // Right (1, 0) gives -90 and left gives 90. Down can come out of atan2 as -180 because
    // negating a zero x makes a negative zero, and the added full turn makes it 180.
    return turn <= -180.0f ? turn + 360.0f : turn;
}

engine::Routine InterfaceManager::fingerSweepRoutine(engine::Vector2 from, engine::Vector2 travel,
                                                     std::optional<float> turn) {
    engine::GameObject* finger = nullptr;
    for (engine::GameObject* child : gameObject().children()) {
        // Only direct children are searched, and if several share the name the last one is used.
        if (child->name() == fingerObjectName) finger = child;
    }
    engine::Image* image = finger ? finger->getComponent<engine::Image>() : nullptr;
    engine::UIElement* place = finger ? finger->getComponent<engine::UIElement>() : nullptr;
    if (!image || !place) {
        reportOnce("has no \"Finger\" child with an Image and a UIElement; no finger shows the swipe");
        co_return;
    }
    // Taking a new number makes any sweep still running see a mismatch on its next frame and stop.
    const int sweep = ++fingerSweeps_;
    // The authored place and look, taken before any sweep has moved or turned the finger.
    if (!fingerRest_) fingerRest_ = FingerRest{place->offsetMin, place->offsetMax, image->rotation};
    // The rest place is recorded once and reused for every later sweep; recording it anew in the
    // middle of a slide would make the shifted position the new starting place.
    const FingerRest rest = *fingerRest_;
    // An interrupted sweep leaves the finger where it was, so it is put back first; screenRect
    // below must measure the resting place, as the correction is worked out from it.
    place->offsetMin = rest.offsetMin;
    place->offsetMax = rest.offsetMax;
    const engine::ScreenRect restRect = place->screenRect();
    const engine::Vector2 screen = world().screenSize();
    // Only the starting point is corrected. The travel stays untouched, so the slide keeps its
    // length and direction even when it is moved onto the screen.
    from.x += ontoScreen(restRect.min.x, restRect.max.x, from.x, from.x + travel.x, screen.x);
    from.y += ontoScreen(restRect.min.y, restRect.max.y, from.y, from.y + travel.y, screen.y);
    image->rotation = turn.value_or(rest.rotation);
    image->setEnabled(true);
    // The step is added after the frame wait, so it uses the new frame's time. Halfway, at 0.5
    // seconds, an authored sweep of 240 pixels has shifted the finger by 120.
    for (float elapsed = 0.0f; elapsed < fingerSweepSeconds; elapsed += world().clock().deltaTime()) {
        const engine::Vector2 shift = from + travel * (elapsed / fingerSweepSeconds);
        place->offsetMin = rest.offsetMin + shift;
        place->offsetMax = rest.offsetMax + shift;
        co_await engine::nextFrame();
        // The older sweep leaves without tidying up, because restoring the place and hiding the
        // image here would undo what the newer sweep is already showing.
        if (sweep != fingerSweeps_) co_return;
    }
    place->offsetMin = rest.offsetMin;
    place->offsetMax = rest.offsetMax;
    image->rotation = rest.rotation;
    image->setEnabled(false);
}

void InterfaceManager::Undo() { world().requestKey(std::string(engine::undoKey)); }

void InterfaceManager::Hint() { world().requestKey(std::string(engine::hintKey)); }

void InterfaceManager::localizeUndo() {
    const std::vector<engine::Text*> labels = gameObject().getComponentsInChildren<engine::Text>();
    // The undo label is the third in the tree, so an interface with one or two labels is reported
    // and left unchanged.
    if (labels.size() <= undoLabelIndex) {
        reportOnce("has an UndoString but no third label for it");
        return;
    }
    if (std::optional<std::string> text = localized(UndoString)) labels[undoLabelIndex]->setText(*text);
}

bool InterfaceManager::showHint(engine::World& world, std::optional<engine::Vector2> direction) {
    InterfaceManager* manager = findInScene(world);
    if (!manager) return false;
    // The three cases are told apart by the argument: a zero vector means wait, any other vector
    // is a swipe to show, and no value means there is no hint.
    if (direction && direction->sqrLength() == 0.0f) {
        manager->startRoutine(manager->titleMessageRoutine(waitHintKey));
    } else if (direction) {
        // As long as the authored sweep and through the same middle, so that every way crosses the same spot.
        const float length = std::sqrt(fingerSweepPixels.sqrLength());
        const engine::Vector2 travel = *direction * length;
        // For up, the travel is (0, 240) and the start (120, -120), so the finger ends at (120,
        // 120). Its middle is (120, 0), the same as that of the authored sweep from (0, 0) to
        // (240, 0). This relies on a direction of length one.
        const engine::Vector2 from = fingerSweepPixels * 0.5f - travel * 0.5f;
        manager->startRoutine(manager->fingerSweepRoutine(from, travel, fingerTurnTowards(*direction)));
    } else {
        manager->startRoutine(manager->titleMessageRoutine(noHintKey));
    }
    return true;
}

engine::Routine InterfaceManager::titleMessageRoutine(const char* key) {
    engine::Text* title = titleText_.get();
    if (!title) {
        reportOnce(std::string("has no title to show the hint's \"") + key + "\"");
        co_return;
    }
    const std::string before = title->text;
    if (std::optional<std::string> text = localized(key)) title->setText(*text);
    co_await engine::waitSeconds(noHintSeconds);
    // The title is looked up again after the wait instead of reusing the earlier pointer, which
    // may no longer be valid by then.
    if (engine::Text* label = titleText_.get()) label->setText(before);
}

engine::Routine InterfaceManager::bannerRoutine() {
    co_await engine::waitSeconds(bannerDelaySeconds);
    // The manager is also looked up only after the delay, and if it has gone no banner is asked
    // for.
    if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowBannerAd();
}

engine::Routine InterfaceManager::unlockRoutine() {
    for (;;) {
        engine::Button* button = unlockAd_.get();
        // The routine ends once the button is gone or can be pressed. After it enables the button
        // itself, it waits one more interval and then stops here, so the available look is not set
        // again.
        if (!button || button->interactable) co_return;
        AdsManager* ads = AdsManager::Instance.get();
        if (!ads) {
            reportOnce("lost its advertising manager; the unlock button stays unavailable");
            co_return;
        }
        if (networkReachable()) {
            // A ready advert is tested first, so a load that finished in the meantime unlocks the
            // button without another request.
            if (rewardedAdReady(*ads)) {
                showUnlockLook(adAvailableSprite);
                button->setInteractable(true);
            } else if (internetNotReachable_) {
                // The network is back: the load asked for while it was away has failed.
                ads->LoadRewardedAd();
                // Clearing the flag limits this to one request per return of the network.
                // Otherwise each check, five seconds apart, would start another load while the
                // first was still under way.
                internetNotReachable_ = false;
            }
        } else {
            // This is remembered until a later check finds the network reachable, so an outage
            // that falls entirely between two checks goes unnoticed.
            internetNotReachable_ = true;
        }
        co_await engine::waitSeconds(unlockCheckSeconds);
    }
}

// --- looks, services and the log ----------------------------------------------------------------------------

void InterfaceManager::showUnlockLook(const char* spriteType) {
    // The caller must have set the unlock button already, as the reference is dereferenced without
    // a test.
    engine::Button& button = *unlockAd_;
    const ResourcesManager* catalogue = ResourcesManager::Instance.get();
    if (!catalogue) {
        reportOnce("has no sprite catalogue; the unlock button keeps its look");
        return;
    }
    // The catalogue is asked with pack and type separately; the message below joins them, as in
    // "buttons_ad_unavailable". A missing sprite does not end the method, so the button's look is
    // still replaced.
    const engine::SpriteAsset* sprite = catalogue->GetSprite(buttonsPack, spriteType);
    if (!sprite) {
        reportOnce("finds no sprite \"" + std::string(buttonsPack) + "_" + spriteType +
                   "\" in the catalogue; the unlock button shows none");
    }
    if (!button.getComponent<engine::Image>() && !button.getComponent<engine::SpriteRenderer>()) {
        reportOnce("has an unlock button without an Image or SpriteRenderer to show its look on");
        return;
    }
    // Through the button, so that a press shows this look again when the finger lifts. A name the catalogue
    // lacks shows nothing rather than a look that says the wrong thing.
    button.setNormalSprite(sprite ? sprite->name : std::string());
}

bool InterfaceManager::networkReachable() {
    const engine::NetworkReachability* network = world().services().network.get();
    if (!network) {
        reportOnce("has no network service; the network counts as unreachable");
        // Counting a missing service as unreachable means no advert is requested and the unlock
        // button stays disabled.
        return false;
    }
    return network->reachable();
}

std::optional<std::string> InterfaceManager::localized(std::string_view key) {
    engine::LocalizationService* localization = world().services().localization.get();
    // Callers treat the empty result as "leave the label alone", so a missing service never blanks
    // a text.
    if (!localization) {
        reportOnce("has no localization service; its labels keep their authored texts");
        return std::nullopt;
    }
    return localization->getLocalizedString(stringTable, key);
}

void InterfaceManager::reportOnce(const std::string& message) {
    // The object's path and the scene name are part of the message, so the log shows which
    // interface is concerned.
    reported_("InterfaceManager on \"" + gameObject().path() + "\" in \"" + world().activeSceneName() + "\" " +
              message);
}

// --- scene changes ------------------------------------------------------------------------------------------

void InterfaceManager::LoadScene(const std::string& sceneName) {
    if (!interfaceAnimator_) reportOnce("has no animation for the closing transition; the scene changes without it");
    // The animator reference is passed on even when it is empty, so a missing animation is
    // reported but does not hold up the scene change.
    startRoutine(LevelProgressionX::closingTransition(&world(), interfaceAnimator_, sceneName, std::nullopt));
}

void InterfaceManager::RetryScene() { LoadScene(world().activeSceneName()); }

void InterfaceManager::ShowRewardedAd() { LevelProgressionX::skip(world()); }

// --- the desktop shortcuts ----------------------------------------------------------------------------------

InterfaceManager* InterfaceManager::findInScene(const engine::World& world) {
    const std::vector<InterfaceManager*> interfaces = world.findComponents<InterfaceManager>();
    return interfaces.empty() ? nullptr : interfaces.front();
}

engine::Button* InterfaceManager::goBackButton(const engine::World& world) {
    // The whole world is searched first, so a go-back button outside the interface's tree is found
    // too. The first button of that tree is only the fallback when no click is bound to LoadScene.
    for (engine::Button* button : world.findComponents<engine::Button>()) {
        if (callsLoadScene(*button)) return button;
    }
    const InterfaceManager* interface = findInScene(world);
    return interface ? interface->gameObject().getComponentInChildren<engine::Button>() : nullptr;
}

bool InterfaceManager::pressGoBack(engine::World& world) {
    engine::Button* button = goBackButton(world);
    // These tests are needed because raising the click directly does not pass through touch
    // handling, where a disabled button would ignore the press.
    if (!button || !button->isActiveAndEnabled() || !button->interactable) return false;
    button->onClick.raise();
    return true;
}

bool InterfaceManager::retry(engine::World& world) {
    InterfaceManager* interface = findInScene(world);
    if (!interface) return false;
    // The retry goes through the instance, so the shortcut plays the same closing transition as
    // the button.
    interface->RetryScene();
    return true;
}

}  // namespace sixrealms
