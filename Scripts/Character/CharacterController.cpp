// CharacterController.cpp: a talking character's start-up, speech, hint, exit, village taps and press-button end.
#include "Scripts/Character/CharacterController.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Scripts/Extensions/MarkerLookup.hpp"
#include "Scripts/Player/PlayerController.hpp"
#include "Scripts/Scenes/AdsManager.hpp"
#include "Scripts/Scenes/InterfaceManager.hpp"
#include "Scripts/Scenes/LevelProgressionX.hpp"
#include "Scripts/Scenes/ResourcesManager.hpp"
#include "Scripts/Scenes/TriggerBridge.hpp"
#include "engine/core/Log.hpp"
#include "engine/localization/LocalizationService.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/prefs/PreferenceStore.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/view/Camera.hpp"
#include "engine/view/UIElement.hpp"

namespace sixrealms {

namespace {

// These places index the SpriteRenderers in the order takeSpriteRenderers gets them from the
// object tree. Putting the children in another order makes the wrong sprite act as the bubble.
constexpr std::size_t characterRendererPlace = 0;
constexpr std::size_t dialogRendererPlace = 1;
constexpr std::size_t indicationRendererPlace = 2;
constexpr float half = 0.5f;

/// A world rectangle: lower-left and upper-right corners.
struct Box {
    Box() = default;
    Box(engine::Vector2 low, engine::Vector2 high) : min(low), max(high) {}
    engine::Vector2 min;
    engine::Vector2 max;

    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    void shift(engine::Vector2 by) {
        min = min + by;
        max = max + by;
    }
    // Strict comparisons: boxes that only share an edge do not overlap, so a bubble may touch its
    // speaker or a neighbour without counting as covering it.
    bool overlaps(const Box& other) const {
        return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y && other.min.y < max.y;
    }
};

Box boxOf(const engine::SpriteRenderer& renderer) {
    const auto [lowerLeft, upperRight] = renderer.worldCorners();
    return {lowerLeft, upperRight};
}

// Counts the characters of UTF-8 text by skipping continuation bytes, those of the form 10xxxxxx.
// "é" is stored as C3 A9 and counts once, so accented lines are not reckoned too wide.
std::size_t codePoints(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) ++count;
    }
    return count;
}

/// Width and height in pixels that a line takes once wrapped at `wrapPixels`, reckoned from character counts
/// (the front end measures the real glyphs; this errs on the wide side).
engine::Vector2 lineBlock(std::string_view text, float fontPixels, float wrapPixels) {
    const float glyph = fontPixels * CharacterController::lineGlyphEms;
    // At least one character per line, because the loop that breaks long words subtracts `wrap`
    // and would never end at zero. With a 20 pixel font a glyph takes 12.4 pixels, so a wrap of
    // 280 pixels gives 22 characters.
    const auto wrap = static_cast<std::size_t>(std::max(1.0f, wrapPixels / glyph));
    std::size_t lines = 0;
    std::size_t widest = 0;
    // The bound includes text.size(), so a line break at the very end still opens one more, empty
    // line. Each pass handles the stretch up to the next line break.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::size_t used = 0;
        ++lines;
        for (std::size_t word = start; word < end;) {
            const std::size_t wordEnd = std::min(text.find(' ', word), end);
            const std::size_t length = codePoints(text.substr(word, wordEnd - word));
            if (used == 0) {
                used = length;
            } else if (used + 1 + length <= wrap) {
                used += 1 + length;
            } else {
                widest = std::max(widest, used);
                ++lines;
                used = length;
            }
            // With a wrap of 22, a word of 50 characters goes 50, 28, 6: two full lines are added
            // and the next word continues after the 6 left over. A word of exactly 22 is not
            // broken.
            for (; used > wrap; used -= wrap) {  // a word longer than a line breaks where it must
                widest = wrap;
                ++lines;
            }
            word = wordEnd + 1;
        }
        widest = std::max(widest, used);
        start = end + 1;
    }
    // The loop runs once even for empty text and counts a line, so the count is put back to zero
    // here and the block has no height.
    if (text.empty()) lines = 0;
    return {static_cast<float>(std::min(widest, wrap)) * glyph,
            static_cast<float>(lines) * fontPixels * CharacterController::lineLeadingEms};
}

/// The screen's rows left free by the interface's bars (its buttons and labels along the top and the bottom).
std::pair<float, float> freeRows(const engine::World& world) {
    const engine::Vector2 screen = world.screenSize();
    float bottom = 0.0f;
    float top = screen.y;
    const InterfaceManager* interface = InterfaceManager::findInScene(world);
    if (!interface) return {bottom, top};
    for (const engine::UIElement* element : interface->gameObject().getComponentsInChildren<engine::UIElement>()) {
        const engine::GameObject& object = element->gameObject();
        if (!element->isActiveAndEnabled()) continue;
        if (!object.getComponent<engine::Button>() && !object.getComponent<engine::Text>()) continue;
        const engine::ScreenRect rect = element->screenRect();
        const float height = rect.max.y - rect.min.y;
        if (!(height > 0.0f) || height > screen.y * 0.5f) continue;  // the whole screen is no bar
        // An element's middle decides which bar it belongs to. On a screen 1080 high, a button
        // from 980 to 1060 has its middle at 1020, above 540, and lowers `top` to 980.
        if ((rect.min.y + rect.max.y) * 0.5f > screen.y * 0.5f) {
            top = std::min(top, rect.min.y);
        } else {
            bottom = std::max(bottom, rect.max.y);
        }
    }
    return {bottom, top};
}

/// A floor or wall tile of the board, or a part of one.
bool isGround(const engine::GameObject& piece, const engine::GameObject& items) {
    for (const engine::GameObject* o = &piece; o && o != &items; o = o->parent()) {
        if (o->name() == CharacterController::floorName || o->name() == CharacterController::wallName) return true;
    }
    return false;
}

/// Moves `box` the least so that it lies inside `area` along one axis; a box wider than the area keeps its
/// upper or left edge in.
void clampAxis(float& low, float& high, float areaLow, float areaHigh, bool keepHigh) {
    float by = 0.0f;
    if (high > areaHigh) by = areaHigh - high;
    // The low edge is corrected last and so wins, unless `keepHigh` is set and the box is too big.
    // In an area from 0 to 10, a box from -1 to 12 ends at 0 to 13 without `keepHigh` and at -3 to
    // 10 with it. A box from 8 to 12 fits and ends at 6 to 10 either way.
    if (low + by < areaLow && !(keepHigh && high - low > areaHigh - areaLow)) by = areaLow - low;
    low += by;
    high += by;
}

}  // namespace

// --- creation and scene start ------------------------------------------------------------------------------

void CharacterController::awake() {
    boxCollider_ = gameObject().getComponentInChildren<engine::BoxCollider>();
    dialogText_ = gameObject().getComponentInChildren<engine::Text>();
    characterAnimator_ = gameObject().getComponentInChildren<engine::Animator>();
}

// The order matters. The frontier is read first because speaksHere and isUnlocked compare against
// it, and the renderers are taken before placeDialog and showCharacter draw on them.
void CharacterController::start() {
    readCurrentLevel();
    shareLevelContext();
    bridgeTrigger();
    takeSpriteRenderers();
    placeDialog();
    showCharacter(idleType, standingIndex);
    // Both routines run side by side, each with its own opening wait, so the speech and the hint
    // do not hold each other up.
    if (speaksHere()) {
        startRoutine(speechRoutine());
        startRoutine(hintRoutine());
    }
    hideIfLocked();
    // Tundra levels read their scene level straight away. Other regions get it later, from
    // dialogKey, from speechRoutine in a press-button scene, or from readSceneLevelIfMissing just
    // before the level ends.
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
    // The collider may sit on a child object, so the bridge is added to that object and handed
    // this character as the one to tell about contacts.
    collider->gameObject().addComponent<TriggerBridge>().Initialize(*this);
}

void CharacterController::takeSpriteRenderers() {
    const std::vector<engine::SpriteRenderer*> drawers = gameObject().getComponentsInChildren<engine::SpriteRenderer>();
    // A place past the end gives null instead of reading outside the list, so a tree with too few
    // renderers leaves the later references empty.
    auto at = [&drawers](std::size_t place) { return place < drawers.size() ? drawers[place] : nullptr; };
    spriteRenderer_ = at(characterRendererPlace);
    dialogSpriteRenderer_ = at(dialogRendererPlace);
    indicationSpriteRenderer_ = at(indicationRendererPlace);
    // Both bubbles start hidden; speechRoutine and hintRoutine bring them up. These calls also
    // report a missing bubble at scene start.
    setShown(dialogSpriteRenderer_, false, Fault::NoDialogRenderer, "speech bubble");
    setShown(indicationSpriteRenderer_, false, Fault::NoIndicationRenderer, "hint bubble");
}

// The right side is tested first, so IsBigMerlin changes the offset of a left bubble only.
engine::Vector3 CharacterController::dialogOffset() const {
    if (IsDialogRight) return rightBubbleOffset;
    return IsBigMerlin ? bigMerlinLeftBubbleOffset : leftBubbleOffset;
}

void CharacterController::placeDialog() {
    engine::SpriteRenderer* bubble = dialogSpriteRenderer_.get();
    if (!bubble) return;  // reported when the bubbles were hidden
    // Must be kept before the first fitDialog, which overwrites the renderer's size. The authored
    // width fixes the right edge from which a left bubble grows.
    authoredBubbleSize_ = bubble->size;
    const std::string_view side = IsDialogRight ? rightBubbleType : leftBubbleType;
    // The offset's depth is set here for good: fitDialog later moves the bubble in x and y and
    // keeps its z.
    bubble->gameObject().setPosition(gameObject().position() + dialogOffset());
    if (const ResourcesManager* resources = catalogue()) {
        show(bubble, resources->GetSprite(bubblePack, side), std::string(bubblePack) + "_" + std::string(side));
    }
}

// Swaps only the art, and quietly: if the catalogue or the sprite for that side is missing, the
// bubble keeps its present look, unlike show(), which blanks it.
void CharacterController::showDialogSide(bool right) {
    engine::SpriteRenderer* bubble = dialogSpriteRenderer_.get();
    const ResourcesManager* resources = ResourcesManager::Instance.get();
    if (!bubble || !resources) return;
    const std::string_view side = right ? rightBubbleType : leftBubbleType;
    if (const engine::SpriteAsset* sprite = resources->GetSprite(bubblePack, side)) bubble->sprite = sprite->name;
}

void CharacterController::update() { fitDialog(); }

// Runs every frame but does the full work only when something changed. It sizes the bubble from
// the line, tries up to six places around the speaker, takes the one that hides least, then moves
// the bubble and its label there. Sizes start in pixels, and placing is done in world units.
void CharacterController::fitDialog() {
    engine::SpriteRenderer* bubble = dialogSpriteRenderer_.get();
    engine::Text* line = dialogText_.get();
    const bool shown = bubble && bubble->isActiveAndEnabled();
    // The label follows the bubble, so no text floats alone once setShown has hidden the bubble.
    // This comes before the early returns, which would otherwise leave the label on.
    if (line && line->enabled() != shown) line->setEnabled(shown);
    if (!shown) return;
    const engine::Camera* camera = engine::Camera::main(world());
    const engine::Vector3 bubbleScale = bubble->gameObject().lossyScale();
    // The scale is a divisor below. A locked character is scaled to zero, and its bubble with it,
    // so the fitting stops here for it.
    if (!camera || bubbleScale.x == 0.0f || bubbleScale.y == 0.0f) return;
    // Pixels per world unit, measured as the distance on screen between two points one unit apart
    // along x. The test below turns away zero, negative and not-a-number results before they are
    // divided by.
    const float pixelsPerUnit = camera->worldToScreen({1.0f, 0.0f, 0.0f}).x - camera->worldToScreen({}).x;
    const engine::Vector2 screen = world().screenSize();
    if (!(pixelsPerUnit > 0.0f)) return;
    // Fitted again only when the line, the speaker or the view changed, so the bubble stays put while the hero
    // walks and a frame costs nothing otherwise (the line is compared in place, not copied).
    const std::string_view said = line ? std::string_view(line->text) : std::string_view();
    const DialogView view{gameObject().position(), camera->gameObject().position(), camera->orthographicSize, screen};
    if (lastFit_ && lastFit_->view == view && lastFit_->line == said) return;
    // Recorded only after the checks above have passed, so a frame without a usable camera is
    // tried again. The record outlives hiding: a bubble shown again with the same line and view
    // keeps its place.
    lastFit_ = DialogFit{std::string(said), view};

    // Size: the line's block and a margin make the box; the tail hangs below it.
    const float font = line ? static_cast<float>(line->fontSize) : 0.0f;
    // With a 20 pixel font the line may be 280 pixels wide, but on a screen 600 pixels wide the
    // share allows only 240, and the smaller value wins.
    const float wrap = std::min(font * lineMaxWidthEms, screen.x * lineMaxScreenShare);
    const engine::Vector2 block = line ? lineBlock(line->text, font, wrap) : engine::Vector2{};
    const engine::Vector2 boxPixels{block.x + 2.0f * bubblePaddingPixels, block.y + 2.0f * bubblePaddingPixels};
    const engine::Vector2 insideShare = bubbleInsideMax - bubbleInsideMin;
    // The text may use only the art's blank inside, 14/16 of its width and 8/16 of its height, so
    // the whole bubble has to be larger. A block of 248 by 50 pixels becomes 272 by 74 with
    // padding; at 100 pixels per unit that is 2.72 by 0.74, and the bubble is about 3.11 by 1.48.
    const engine::Vector2 size{boxPixels.x / pixelsPerUnit / insideShare.x,
                               boxPixels.y / pixelsPerUnit / insideShare.y};
    // `size` is in world units while the renderer's own size is multiplied by its object's scale,
    // so the scale is divided out.
    bubble->size = {size.x / bubbleScale.x, size.y / bubbleScale.y};

    // Place: the authored place (the tail's side stays where the authored bubble had it and the bubble grows away
    // from its speaker), with the tail within reach of the speaker, on screen and clear of the bars.
    const engine::Vector3 here = gameObject().position();
    // Without a character sprite, a box one unit wide and high around the character's position
    // stands in for the speaker.
    const Box speaker = spriteRenderer_ ? boxOf(*spriteRenderer_)
                                        : Box{{here.x - 0.5f, here.y - 0.5f}, {here.x + 0.5f, here.y + 0.5f}};
    const auto [freeBottom, freeTop] = freeRows(world());
    const engine::Vector3 areaLow =
        camera->screenToWorld({bubbleScreenMarginPixels, freeBottom + bubbleScreenMarginPixels});
    const engine::Vector3 areaHigh =
        camera->screenToWorld({screen.x - bubbleScreenMarginPixels, freeTop - bubbleScreenMarginPixels});
    auto keepOnScreen = [&](Box& box) {
        clampAxis(box.min.x, box.max.x, areaLow.x, areaHigh.x, false);
        clampAxis(box.min.y, box.max.y, areaLow.y, areaHigh.y, true);
    };
    const float tipInset = bubbleTailTip * size.x;
    // The tip is worked out again after the box has moved, and rounding could put it a hair beyond
    // the reach. This tolerance keeps such a place from being turned down.
    constexpr float slack = 1e-3f;
    auto above = [&](bool right) {
        const engine::Vector3 offset = right ? rightBubbleOffset : dialogOffset();
        Box box;
        // A right bubble keeps its left edge and grows rightwards. A left one keeps its right
        // edge: with an authored width of 2 and a fitted width of 3, its left edge moves 1 unit
        // further left.
        box.min = {here.x + offset.x + (right ? 0.0f : authoredBubbleSize_.x - size.x), here.y + offset.y};
        box.max = box.min + size;
        const float tip = right ? box.min.x + tipInset : box.max.x - tipInset;
        // Slides the box sideways until the tail's tip is within reach of the speaker. With the
        // speaker from 0 to 1 and the tip at 2, the tip is clamped to 1.25 and the box moves by
        // -0.75.
        box.shift({std::clamp(tip, speaker.min.x - bubbleReach, speaker.max.x + bubbleReach) - tip, 0.0f});
        // Only ever lowers the box, when it floats too high above the speaker. A box that starts
        // lower is left as it is.
        if (box.min.y > speaker.max.y + bubbleReach) box.shift({0.0f, speaker.max.y + bubbleReach - box.min.y});
        keepOnScreen(box);
        return box;
    };
    // Pushed over its speaker by a bar or the screen's edge, or covering another piece there: it stands right
    // beside the speaker instead.
    auto beside = [&](bool right) {
        // Takes its height from the place above and replaces only the sideways position. The
        // screen clamp may push it back over the speaker; the search below then drops it.
        Box box = above(right);
        const float width = box.width();
        box.min.x = right ? speaker.max.x + bubbleBesideGap : speaker.min.x - bubbleBesideGap - width;
        box.max.x = box.min.x + width;
        keepOnScreen(box);
        return box;
    };
    // Beside the speaker at its own height: where both rows above it hold other pieces.
    auto level = [&](bool right) {
        Box box = beside(right);
        const float height = box.height();
        // Lines up the middles: a speaker from 1 to 2 and a bubble 1.5 high give 0.75 to 2.25,
        // both centred on 1.5.
        box.min.y = (speaker.min.y + speaker.max.y - height) * half;
        box.max.y = box.min.y + height;
        keepOnScreen(box);
        return box;
    };
    const std::vector<CharacterController::Area> others = piecesToKeepClear();
    auto covered = [&](const Box& box) {
        std::size_t count = 0;
        for (const CharacterController::Area& other : others) {
            if (box.overlaps(Box{other.min, other.max})) ++count;
        }
        return count;
    };
    // The authored side first, then the other; above the speaker first, then beside it, then beside it at its
    // height. The first place that leaves the speaker and the others in sight wins, else the one that hides the
    // fewest of them.
    enum class Place { Above, Beside, Level };
    const bool sides[] = {IsDialogRight, !IsDialogRight};
    bool right = IsDialogRight;
    // The fallback when every candidate is dropped: beside the speaker on the authored side, even
    // if it overlaps the speaker there.
    Box placed = beside(right);
    // One more than can be covered, so the first candidate that passes the checks is taken even if
    // it hides every other piece.
    std::size_t leastCovered = others.size() + 1;
    for (const Place place : {Place::Above, Place::Beside, Place::Level}) {
        for (const bool side : sides) {
            const Box box = place == Place::Above ? above(side) : place == Place::Beside ? beside(side) : level(side);
            if (box.overlaps(speaker)) continue;
            // Above the speaker only while the screen's edge leaves the tail at the speaker.
            const float tip = side ? box.min.x + tipInset : box.max.x - tipInset;
            if (place == Place::Above &&
                (tip < speaker.min.x - bubbleReach - slack || tip > speaker.max.x + bubbleReach + slack)) {
                continue;
            }
            const std::size_t hidden = covered(box);
            // A tie keeps the earlier place, which is what makes the order of the loops an order
            // of preference. If the place above hides one piece and both beside and level hide
            // none, beside wins.
            if (hidden >= leastCovered) continue;
            placed = box;
            right = side;
            leastCovered = hidden;
        }
    }
    showDialogSide(right);
    const engine::Vector3 at = bubble->gameObject().position();
    const Box before = boxOf(*bubble);
    // Moves the object by the gap between the corner the bubble has now and the corner it should
    // have, so it does not matter where in the sprite its position lies. The new size and side art
    // have to be set before this measurement.
    bubble->gameObject().setPosition({at.x + placed.min.x - before.min.x, at.y + placed.min.y - before.min.y, at.z});

    // The line fills the bubble's blank inside, within its margin.
    if (!line) return;
    engine::GameObject& label = line->gameObject();
    const float margin = bubblePaddingPixels / pixelsPerUnit;
    const engine::Vector2 insideLow{placed.min.x + bubbleInsideMin.x * size.x + margin,
                                    placed.min.y + bubbleInsideMin.y * size.y + margin};
    label.setPosition({insideLow.x, insideLow.y, label.position().z});
    const engine::Vector3 parentScale = label.parent() ? label.parent()->lossyScale() : engine::Vector3(1.0f, 1.0f, 1.0f);
    if (parentScale.x == 0.0f || parentScale.y == 0.0f) return;
    // Dividing by the parent's scale gives the label a world scale equal to the block's size. A
    // block 248 pixels wide at 100 pixels per unit under a parent scaled by 2 gets 1.24.
    label.setLocalScale({block.x / pixelsPerUnit / parentScale.x, block.y / pixelsPerUnit / parentScale.y, 1.0f});
}

std::vector<CharacterController::Area> CharacterController::piecesToKeepClear() const {
    // The other characters (doors, in the village) and the hero stay in sight.
    std::vector<Area> areas;
    auto add = [&areas](const engine::SpriteRenderer* look) {
        // A piece that is absent or not visible at this moment takes no room, so the bubble may
        // lie over its spot.
        if (!look || !look->visible()) return;
        const Box box = boxOf(*look);
        areas.push_back({box.min, box.max});
    };
    for (const CharacterController* other : world().findComponents<CharacterController>()) {
        // The speaker itself is left out because fitDialog tests it separately and more strictly:
        // a place that overlaps it is dropped, not just counted.
        if (other != this) add(other->spriteRenderer());
    }
    if (const engine::GameObject* hero = world().findByName(heroName)) {
        add(hero->getComponentInChildren<engine::SpriteRenderer>());
    }
    // So do the board's pieces, all but its floor and walls: a death tile under the bubble would go unseen.
    if (const engine::GameObject* items = world().findWithTag(MarkerLookup::itemsTag)) {
        for (const engine::SpriteRenderer* look : items->getComponentsInChildren<engine::SpriteRenderer>()) {
            if (!isGround(look->gameObject(), *items)) add(look);
        }
    }
    return areas;
}

bool CharacterController::speaksHere() const {
    // In the village only the door to the region being played talks; in levels every character does.
    const std::int64_t frontierRegion = LevelProgressionX::regionNumberOfGlobalLevel(currentLevel_);
    return regionNumber(Region) == frontierRegion || !inVillage();
}

bool CharacterController::isUnlocked() const {
    // The frontier has to reach the region's first level. If that level had the global number 21,
    // a frontier of 20 would leave the character locked and 21 would open it.
    return currentLevel_ >= LevelProgressionX::globalLevel(Region, 1) ||
           gameObject().name() == parametersCharacterName;
}

void CharacterController::hideIfLocked() {
    // Scaling to zero hides the whole tree but leaves it active, so its events can still arrive.
    // That is why triggerEnter and acceptsTaps ask isUnlocked themselves.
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
    // Read after the wait, so a change to Dialog during that first second still counts.
    if (Dialog) {
        setShown(dialogSpriteRenderer_, true, Fault::NoDialogRenderer, "speech bubble");
        showLine(dialogKey());
        if (DialogTimeLimit) {
            co_await engine::waitSeconds(dialogTimeLimitSeconds);
            setShown(dialogSpriteRenderer_, false, Fault::NoDialogRenderer, "speech bubble");
        }
    }
    // Comes after the time limit has run out, so the scene level may be known only seconds later.
    // pressButtonPressed does not wait for it and reads the level itself.
    if (DialogPressButtonController) readSceneLevel();
}

std::string CharacterController::dialogKey() {
    const std::string& sceneName = world().activeSceneName();
    // Besides choosing the key this fills currentSceneLevel_, so the later readSceneLevelIfMissing
    // has nothing to do unless the result was 0.
    if (DialogLocalizationKeyWithMapID) currentSceneLevel_ = LevelProgressionX::readSceneLevel(sceneName);
    return dialogKeyIn(sceneName);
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
        // Showing the raw key keeps the bubble filled and makes the missing translation visible on
        // the board.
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
    // The turned look outlasts the blinking: this routine does not put the idle sprite back.
    showCharacter(turnType, turnIndex);
    // Single precision on purpose: 1, 2 or 4 seconds leave a sliver after five ticks, which earns a sixth blink.
    float remaining = IndicationTimeLimit;
    // A limit of 2 seconds gives ticks of 0.4, each 0.2 shown and 0.2 hidden. With the sixth blink
    // the hint then lasts about 2.4 seconds.
    const float tick = remaining / hintTicks;
    while (remaining > 0.0f) {
        remaining -= tick;
        setShown(indicationSpriteRenderer_, true, Fault::NoIndicationRenderer, "hint bubble");
        co_await engine::waitSeconds(tick * hintShownShareOfTick);
        setShown(indicationSpriteRenderer_, false, Fault::NoIndicationRenderer, "hint bubble");
        co_await engine::waitSeconds(tick * hintShownShareOfTick);
    }
    // No wait lies between lowering the trigger and raising it again below, so with
    // IndicationAfterTime it stays raised from one frame to the next.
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
    // In a press-button scene walking into the character does nothing; there the ending comes from
    // pressButtonPressed.
    if (!isUnlocked() || DialogPressButtonScene) return;
    if (!isLivingHero(other.gameObject())) return;
    showCharacter(jumpType, jumpIndex);
    startClosingTransition();
}

void CharacterController::triggerExit(engine::BoxCollider& /*other*/) {}

bool CharacterController::isLivingHero(const engine::GameObject& object) {
    // The name is checked first so that other things entering the trigger are passed over
    // silently; only an object named as the hero but lacking its controller is reported.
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
    // A release counts only if the press began on this character and the pointer has not left
    // since, because onPointerExit clears isPointerDown_.
    if (!acceptsTaps() || !isPointerDown_) return;
    showCharacter(jumpType, jumpIndex);
    // Nothing sets this back to false, so once a tap has gone through, a later exit event leaves
    // the jump sprite in place while the scene closes.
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
    // Forced on so that speechRoutine speaks even where the character was set up silent. The line
    // appears after the routine's delay, while the victory animation starts at once.
    Dialog = true;
    startRoutine(speechRoutine());
    fireVictory();
    if (DialogPressButtonSecondScene) return;
    // The speech routine just started is still waiting and has not read the level. Without this
    // call the finished level could be handed on as 0.
    readSceneLevelIfMissing();
    startRoutine(LevelProgressionX::gameEnd(&world(), LevelProgressionX::FinishedLevel{Region, currentSceneLevel_}));
}

void CharacterController::startClosingTransition() {
    if (!interfaceAnimator) {
        report(Fault::NoInterfaceAnimator, "no interfaceAnimator set; the next scene loads without the closing "
                                           "animation");
    }
    if (inVillage()) {
        // Opening a region from the village finishes no level, so no FinishedLevel is passed.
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
    // Zero stands for "not read yet". The scene name is checked as well, so a scene that is not a
    // level keeps the zero.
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
    // The sprite is looked up by pack, type and index; the joined name, such as "merlin_idle_0",
    // serves only the error message.
    show(drawer, resources->GetSprite(Character, type, index),
         Character + "_" + std::string(type) + "_" + std::to_string(index));
}

// `drawer` must not be null: it is used unchecked, and both callers test it first.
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

// The fault's number is the key that limits repeats, so hintRoutine can call setShown on every
// blink without flooding the log. Faults of one kind share a key: two different missing sprites
// both use "64", and only the first is logged.
void CharacterController::report(Fault fault, std::string_view message) {
    reported_(std::to_string(static_cast<std::uint32_t>(fault)),
              "CharacterController on \"" + gameObject().path() + "\": " + std::string(message));
}

}  // namespace sixrealms
