// InterfaceManager.hpp: a scene's interface overlay: go-back label, level title, village message, hints, unlock button.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/ErrorOnce.hpp"
#include "engine/core/Math.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/scene/Routine.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/Animator.hpp"

namespace engine {
class World;
}

namespace sixrealms {

class AdsManager;

/// Sits on the interface's root object. Level and selection scenes author a go-back label first and a title
/// second among the tree's labels; the village authors a single message label. On the frontier level the third
/// button of the tree is the unlock button: it stays greyed out until a rewarded advert can be shown, and the
/// interface keeps asking for one whenever the network comes back. Its buttons start every scene change.
class InterfaceManager : public engine::Component {
public:
    static constexpr const char* stringTable = "MainTable";
    static constexpr const char* levelTitleKey = "LEVEL";
    static constexpr const char* villageMessageKey = "VILLAGE_MESSAGE";
    static constexpr const char* fingerTrigger = "Finger";
    static constexpr const char* buttonsPack = "buttons";
    static constexpr const char* adUnavailableSprite = "ad_unavailable";
    /// Spelled as the artists named the sprite.
    static constexpr const char* adAvailableSprite = "ad_avaiable";

    static constexpr float villageMessageSeconds = 1.0f;
    /// The finger hint plays at 2, 5 and 6 seconds after the scene starts.
    static constexpr float firstFingerSeconds = 2.0f;
    static constexpr float secondFingerSeconds = 3.0f;
    static constexpr float thirdFingerSeconds = 1.0f;
    /// The banner waits a moment so that it never covers the level's opening.
    /// Each hint slides the finger, the interface's child of this name, across the pad as a swipe would, then
    /// hides it again; it lasts as long as the animation's finger clip.
    static constexpr const char* fingerObjectName = "Finger";
    static constexpr float fingerSweepSeconds = 1.0f;
    static constexpr engine::Vector2 fingerSweepPixels{240.0f, 0.0f};
    static constexpr float bannerDelaySeconds = 1.0f;
    static constexpr float unlockCheckSeconds = 5.0f;

    /// Play the finger hint.
    bool IsFingerActive = false;
    /// Localization key of the go-back label; empty for none.
    std::string GoBackString;
    /// Localization key of the title; "LEVEL" numbers it with the scene level, any other key makes it unpressable.
    std::string TitleString;
    /// Localization key of the undo button's label (the tree's third label); empty for none.
    std::string UndoString;
    /// The village message: the tree's only label when it has exactly one.
    engine::Ref<engine::Text> messageString;

    static void describe(engine::Fields<InterfaceManager>& f) {
        f("IsFingerActive", &InterfaceManager::IsFingerActive)("GoBackString", &InterfaceManager::GoBackString)(
            "TitleString", &InterfaceManager::TitleString)("messageString", &InterfaceManager::messageString)(
            "UndoString", &InterfaceManager::UndoString);
        f.operation("LoadScene", &InterfaceManager::LoadScene);
        f.operation("RetryScene", &InterfaceManager::RetryScene);
        f.operation("ShowRewardedAd", &InterfaceManager::ShowRewardedAd);
        f.operation("Undo", &InterfaceManager::Undo);
        f.operation("Hint", &InterfaceManager::Hint);
    }

    void awake() override;
    void start() override;

    /// The closing transition to the named scene.
    void LoadScene(const std::string& sceneName);
    /// The closing transition to this scene again, which restores the level as authored.
    void RetryScene();
    /// The skip: the rewarded advert on the frontier level, the next level at once on a finished one.
    void ShowRewardedAd();
    /// The undo button: takes back the last hero step, as Z does.
    void Undo();
    /// A long press on the title: asks for a hint, as H does.
    void Hint();

    engine::Animator* interfaceAnimator() const { return interfaceAnimator_.get(); }
    engine::Text* goBackText() const { return goBackText_.get(); }
    engine::Text* titleText() const { return titleText_.get(); }
    /// Empty unless this is the frontier level.
    engine::Button* unlockAd() const { return unlockAd_.get(); }
    bool internetNotReachable() const { return internetNotReachable_; }

    // --- the desktop shortcuts ----------------------------------------------------------------------------
    /// The scene's interface: the first one in hierarchy order, or nullptr.
    static InterfaceManager* findInScene(const engine::World& world);
    /// The button whose click calls InterfaceManager.LoadScene, else the first button of the interface's tree.
    static engine::Button* goBackButton(const engine::World& world);
    /// Escape: clicks the go-back button as a finger would (not when it cannot be pressed). False: none clicked.
    static bool pressGoBack(engine::World& world);
    /// R: the interface's retry. False (and nothing happens) in a scene without an interface.
    static bool retry(engine::World& world);
    /// H: the finger sweeps the way of the hint's swipe, as long as the authored sweep and through its middle,
    /// turned to point that way; a hint to wait (no way) has the title say "HINT_WAIT", and without a hint it says
    /// "NO_HINT" (a retry is the way out), each for a few seconds.
    /// False in a scene without an interface.
    static bool showHint(engine::World& world, std::optional<engine::Vector2> direction);
    /// The finger's art points up: the counter-clockwise turn, in degrees, that points it along `direction`.
    static float fingerTurnTowards(engine::Vector2 direction);
    static constexpr const char* noHintKey = "NO_HINT";
    /// A hint that the next step is to wait (for a piece that moves on its own) says so on the title too.
    static constexpr const char* waitHintKey = "HINT_WAIT";
    static constexpr std::size_t undoLabelIndex = 2;
    static constexpr float noHintSeconds = 3.0f;

private:
    void takeTreeParts();
    void recordSceneLevel();
    void localizeGoBack();
    void localizeTitle();
    void localizeUndo();
    void setUpBanner();
    void setUpUnlock();
    void disableTitleButton();

    engine::Routine villageMessageRoutine();
    engine::Routine fingerRoutine();
    engine::Routine bannerRoutine();
    engine::Routine unlockRoutine();
    /// Slides the finger from its authored place shifted by `from`, by `travel`, turned by `turn` degrees (else
    /// as authored); the whole slide is moved onto the screen where it would leave it.
    engine::Routine fingerSweepRoutine(engine::Vector2 from, engine::Vector2 travel, std::optional<float> turn);
    engine::Routine titleMessageRoutine(const char* key);

    void fireFinger();
    bool onFrontierLevel(const AdsManager& ads);
    void showUnlockLook(const char* spriteType);
    bool networkReachable();
    /// "MainTable" text of the key in the current locale; nullopt (and one error line) without the service.
    std::optional<std::string> localized(std::string_view key);
    void reportOnce(const std::string& message);

    engine::Ref<engine::Animator> interfaceAnimator_;
    engine::Ref<engine::Text> goBackText_;
    engine::Ref<engine::Text> titleText_;
    engine::Ref<engine::Button> unlockAd_;
    bool internetNotReachable_ = false;
    /// A newer sweep takes the finger over from one still running.
    int fingerSweeps_ = 0;
    struct FingerRest {
        engine::Vector2 offsetMin;
        engine::Vector2 offsetMax;
        float rotation = 0.0f;
    };
    std::optional<FingerRest> fingerRest_;
    engine::ErrorOnce reported_;
};

}  // namespace sixrealms
