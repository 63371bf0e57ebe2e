// CharacterController.hpp: a talking character: a level's exit, a village door to its region, its speech and hint.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/Character/DialogSettings.hpp"
#include "Scripts/Extensions/Region.hpp"
#include "Scripts/Extensions/TriggerListener.hpp"
#include "Scripts/Items/PressButtonController.hpp"
#include "engine/core/ErrorOnce.hpp"
#include "engine/core/Math.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/scene/Routine.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/Animator.hpp"
#include "engine/view/SpriteRenderer.hpp"

namespace engine {
class GameObject;
struct SpriteAsset;
}  // namespace engine

namespace sixrealms {

class ResourcesManager;

/// Its object tree holds, in this order, the character's sprite, the speech bubble and the hint bubble (three
/// SpriteRenderers), a BoxCollider (the trigger the hero walks into, which also takes the village taps), the
/// speech Text and an Animator. In a level the hero walking into it finishes the level; in the village a tap on
/// an unlocked character opens its region. A level may instead end by a press button: the character then says
/// its final line and the game goes back to the village.
///
/// Anything the tree or the scene lacks (a renderer, the catalogue, a sprite, the animation, the texts, the
/// interface's animation) makes the step that needs it do nothing, logged once per character at error level.
class CharacterController : public engine::Component, public TriggerListener, public DialogSettings {
public:
    static void describe(engine::Fields<CharacterController>& f) {
        f("Region", &CharacterController::Region)("interfaceAnimator", &CharacterController::interfaceAnimator)(
            "Character", &CharacterController::Character);
        describeDialog(f);
        f("DialogPressButtonScene", &CharacterController::DialogPressButtonScene)(
            "DialogPressButtonSecondScene", &CharacterController::DialogPressButtonSecondScene)(
            "DialogPressButtonController", &CharacterController::DialogPressButtonController)(
            "IndicationTimeLimit", &CharacterController::IndicationTimeLimit)(
            "IndicationAfterTime", &CharacterController::IndicationAfterTime)(
            "IsBigMerlin", &CharacterController::IsBigMerlin);
    }

    /// The settings character is a door from the very first day.
    static constexpr std::string_view parametersCharacterName = "ParametersCharacter";
    static constexpr std::string_view heroName = "Player";
    /// The board's ground: pieces of these names may lie under the speech bubble.
    static constexpr std::string_view floorName = "Floor";
    static constexpr std::string_view wallName = "Wall";
    static constexpr std::string_view victoryTrigger = "IsVictory";

    static constexpr std::string_view idleType = "idle";
    static constexpr std::string_view jumpType = "jump";
    static constexpr std::string_view turnType = "turn";
    static constexpr int standingIndex = 0;
    static constexpr int pressedIndex = 2;
    static constexpr int jumpIndex = 1;
    static constexpr int turnIndex = 1;
    static constexpr std::string_view bubblePack = "speak";
    static constexpr std::string_view rightBubbleType = "right";
    static constexpr std::string_view leftBubbleType = "left";

    /// The large wizard's left bubble clears his hat (the other offsets are every speaker's).
    static constexpr engine::Vector3 bigMerlinLeftBubbleOffset{-12.0f, 6.0f, 9.0f};

    /// While it shows, the bubble is fitted to its line and kept readable: pulled to within this reach of its
    /// speaker when its authored place is farther, kept on screen clear of the interface's bars, and moved to the
    /// speaker's other side when the screen's edge would push it over the speaker. The line is written in it.
    static constexpr float bubbleReach = 0.25f;
    static constexpr float bubbleBesideGap = 0.05f;
    static constexpr float bubbleScreenMarginPixels = 8.0f;
    static constexpr float bubblePaddingPixels = 12.0f;
    /// Where the bubble art's blank inside lies, as shares of its width and height from its lower-left corner
    /// (its outline around it, the tail below).
    static constexpr engine::Vector2 bubbleInsideMin{1.0f / 16.0f, 6.0f / 16.0f};
    static constexpr engine::Vector2 bubbleInsideMax{15.0f / 16.0f, 14.0f / 16.0f};
    /// The tip of the art's tail, as a share of the bubble's width from the side it hangs on.
    static constexpr float bubbleTailTip = 2.0f / 16.0f;
    /// A line wraps at this many font heights, or at this share of the screen's width when that is less.
    static constexpr float lineMaxWidthEms = 14.0f;
    static constexpr float lineMaxScreenShare = 0.4f;
    /// Room a character and a line of the label's font take, in font heights (a generous reckoning, so that the
    /// front end's own wrapping stays inside the bubble).
    static constexpr float lineGlyphEms = 0.62f;
    static constexpr float lineLeadingEms = 1.25f;

    static constexpr float speechDelaySeconds = 1.0f;
    static constexpr float hintDelaySeconds = 1.0f;
    /// The hint time is cut into this many ticks; each tick is half shown, half hidden.
    static constexpr float hintTicks = 5.0f;
    static constexpr float hintShownShareOfTick = 0.5f;
    /// While the hint shows, the trigger reaches up over the bubble so the hero meets it sooner.
    static constexpr engine::Vector2 hintTriggerSize{0.66f, 1.3f};
    static constexpr engine::Vector2 hintTriggerOffset{0.0f, -0.45f};
    static constexpr engine::Vector2 restingTriggerSize{0.66f, 0.66f};
    static constexpr engine::Vector2 restingTriggerOffset{0.0f, -0.15f};

    /// The character's region; Parameters for the settings character.
    sixrealms::Region Region = sixrealms::Region::Forest;
    /// The in-level interface's animation, whose "Start" closes the scene.
    engine::Ref<engine::Animator> interfaceAnimator;
    /// The sprite pack, e.g. "merlin", "robinHood".
    std::string Character;
    /// The level ends by DialogPressButtonController, not by walking into the character.
    bool DialogPressButtonScene = false;
    /// The press makes the character speak but leaves the level running.
    bool DialogPressButtonSecondScene = false;
    engine::Ref<PressButtonController> DialogPressButtonController;
    /// Seconds of hint blinking; 0: no hint.
    float IndicationTimeLimit = 0.0f;
    /// The hint stays up once the blinking is over.
    bool IndicationAfterTime = false;
    bool IsBigMerlin = false;

    void awake() override;
    void start() override;
    void onPointerDown(const engine::PointerEventData& event) override;
    void onPointerUp(const engine::PointerEventData& event) override;
    void onPointerExit(const engine::PointerEventData& event) override;
    void triggerEnter(engine::BoxCollider& other) override;
    void triggerExit(engine::BoxCollider& other) override;
    /// Fits the speech bubble and its line while the bubble shows; the screen or the camera may have changed.
    void update() override;

    /// One second after it starts, shows the bubble with the localized line (while Dialog), hides it again after
    /// 5 seconds with DialogTimeLimit, and reads the scene level in a press-button level.
    engine::Routine speechRoutine();
    /// One second after it starts, blinks the hint bubble for IndicationTimeLimit seconds with the trigger
    /// raised, then lowers the trigger (and raises it again with the hint kept, with IndicationAfterTime).
    engine::Routine hintRoutine();

    /// Reached from the frontier, or the settings character.
    bool isUnlocked() const;

    /// A world rectangle, lower-left and upper-right corners.
    struct Area {
        engine::Vector2 min;
        engine::Vector2 max;
    };

    // Runtime state, for the pieces and tests that look at the character.
    std::int64_t currentLevel() const { return currentLevel_; }
    int currentSceneLevel() const { return currentSceneLevel_; }
    bool isPointerDown() const { return isPointerDown_; }
    bool isPointerUp() const { return isPointerUp_; }
    engine::SpriteRenderer* spriteRenderer() const { return spriteRenderer_.get(); }
    engine::SpriteRenderer* dialogSpriteRenderer() const { return dialogSpriteRenderer_.get(); }
    engine::SpriteRenderer* indicationSpriteRenderer() const { return indicationSpriteRenderer_.get(); }
    engine::BoxCollider* boxCollider() const { return boxCollider_.get(); }

private:
    /// Cases the level leaves undefined; each is logged once per character.
    enum class Fault : std::uint32_t {
        NoPreferences = 1u << 0,
        NoCollider = 1u << 1,
        NoCharacterRenderer = 1u << 2,
        NoDialogRenderer = 1u << 3,
        NoIndicationRenderer = 1u << 4,
        NoCatalogue = 1u << 5,
        NoSprite = 1u << 6,
        NoText = 1u << 7,
        NoLocalization = 1u << 8,
        NoAnimator = 1u << 9,
        NoInterfaceAnimator = 1u << 10,
        NoPressButton = 1u << 11,
        HeroWithoutController = 1u << 12,
    };

    // Scene start.
    void readCurrentLevel();
    void shareLevelContext();
    void bridgeTrigger();
    void takeSpriteRenderers();
    void placeDialog();
    void fitDialog();
    engine::Vector3 dialogOffset() const;
    /// Where the other characters and the hero stand: the bubble does not cover them when it has another place.
    std::vector<Area> piecesToKeepClear() const;
    void showDialogSide(bool right);
    bool speaksHere() const;
    void hideIfLocked();
    void listenToPressButton();

    // The routines' steps.
    std::string dialogKey();
    void showLine(const std::string& key);
    void setTrigger(engine::Vector2 size, engine::Vector2 offset);

    // Endings.
    bool isLivingHero(const engine::GameObject& object);
    bool acceptsTaps() const;
    void pressButtonPressed();
    void startClosingTransition();
    /// A level whose scene level was never read would finish as level 0 of its region.
    void readSceneLevelIfMissing();
    void readSceneLevel();
    bool inVillage() const;

    // Looks.
    void showCharacter(std::string_view type, int index);
    void show(engine::SpriteRenderer* drawer, const engine::SpriteAsset* sprite, const std::string& wanted);
    const ResourcesManager* catalogue();
    void setShown(const engine::Ref<engine::SpriteRenderer>& drawer, bool shown, Fault missing,
                  std::string_view what);
    void fireVictory();

    void report(Fault fault, std::string_view message);

    bool isPointerDown_ = false;
    bool isPointerUp_ = false;
    engine::Ref<engine::SpriteRenderer> spriteRenderer_;
    engine::Ref<engine::SpriteRenderer> dialogSpriteRenderer_;
    engine::Ref<engine::SpriteRenderer> indicationSpriteRenderer_;
    engine::Ref<engine::BoxCollider> boxCollider_;
    engine::Ref<engine::Text> dialogText_;
    engine::Ref<engine::Animator> characterAnimator_;
    /// Kept wide: the stored frontier is outside input and its arithmetic must not wrap.
    std::int64_t currentLevel_ = 1;
    int currentSceneLevel_ = 0;
    /// What the bubble was last fitted to.
    struct DialogView {
        engine::Vector3 speaker;
        engine::Vector3 camera;
        float cameraSize = 0.0f;
        engine::Vector2 screen;
        bool operator==(const DialogView&) const = default;
    };
    struct DialogFit {
        std::string line;
        DialogView view;
    };
    std::optional<DialogFit> lastFit_;
    /// The bubble's size as authored; a left bubble grows leftwards from the right edge it had at this size.
    engine::Vector2 authoredBubbleSize_{1.0f, 1.0f};
    engine::ErrorOnce reported_;
};

}  // namespace sixrealms
