// CharacterControllerTest.cpp: talking characters as village doors and level exits, their speech, hint and endings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Scripts/Character/CharacterController.hpp"
#include "Scripts/Items/PressButtonController.hpp"
#include "Scripts/Scenes/AdsManager.hpp"
#include "Scripts/Scenes/LevelProgressionX.hpp"
#include "Scripts/Scenes/ResourcesManager.hpp"
#include "engine/assets/SpriteFolder.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/ui/Text.hpp"
#include "tests/Scripts/Character/CharacterScene.hpp"

namespace charactertest {
namespace {

using sixrealms::CharacterController;
using LP = sixrealms::LevelProgressionX;

// A shown village door keeps scale 1 and a hidden one is compared with scale 0 on all three axes.
// The comparison is exact, so a door left half shrunk fails.
constexpr engine::Vector3 unscaled{1.0f, 1.0f, 1.0f};
constexpr engine::Vector3 shrunk{0.0f, 0.0f, 0.0f};
/// Far from every character, and from every collider of these scenes.
constexpr engine::Vector2 emptyScreenSpot{10.0f, 10.0f};

/// A hero that stands still wherever a test puts it: only its name and state matter to a character.
std::string heroJson(const std::string& state, const std::string& name = "Player") {
    // The controller is present but disabled, so the hero has a state to read while nothing here
    // steers it. The name is a parameter so that a follower can be built with the same collider
    // and body as the hero.
    return R"({"name": ")" + name + R"(", "position": [20, 20], "components": {
        "PlayerController": {"enabled": false, "State": ")" +
           state + R"("},
        "BoxCollider": {"size": [0.4, 0.4], "offset": [0.5, 0.5], "isTrigger": true}, "Body": {}}})";
}

// The name has to stay "Button": the scenes refer to it as "@Button", and the tests fetch the
// component by that name.
constexpr const char* pressButtonJson = R"({"name": "Button", "components": {"PressButtonController": {}}})";

/// Puts the hero's trigger on the character's and lets the physics notice.
void walkInto(CharacterScene& scene, const std::string& hero = "Player", const std::string& character = "Merlin") {
    // The hero's trigger is offset by (0.5, 0.5) from its object, so moving the object by (-0.5,
    // -0.65) puts that offset point at (0, -0.15) from the character's position. Changing the
    // offset in heroJson means changing this shift as well.
    const engine::Vector3 target = scene.fixture.object(character).position();
    scene.fixture.object(hero).setPosition(target + engine::Vector3(-0.5f, -0.65f, 0.0f));
    scene.fixture.physicsStep();
}

// Counts log lines, not occurrences: a line that holds the fragment twice still adds one. Callers
// compare with exactly 1, so an error repeated every frame fails just as a silent one does.
std::size_t errorsContaining(const CharacterScene& scene, const std::string& fragment) {
    std::size_t count = 0;
    for (const std::string& line : scene.characterErrors()) count += line.find(fragment) != std::string::npos;
    return count;
}

// --- the village ---------------------------------------------------------------------------------------------

struct VillageDoor {
    // The object's name in the scene, used for every later lookup. It can differ from the region,
    // as it does for ParametersCharacter.
    const char* name;
    const char* region;
    // Expected in two places at once: the object's scale and the visibility of its sprite.
    bool shown;
    // Expected for the speech bubble, the hint and the enlarged trigger together; a door has
    // either all three or none.
    bool speaks;
};

// Frontiers count levels across regions, fifty to each: the exit cases pair 100 with Desert level
// 50 and 103 with Tundra level 3. So 120 is Tundra level 20, which leaves Forest and Desert
// finished, Tundra current and the later regions locked. The settings character belongs to no
// stretch of levels and shows regardless.
TEST(CharacterVillageTest, FrontierOneTwentyShowsTheFirstThreeRegionsAndOnlyTundraTalks) {
    CharacterScene scene;
    scene.setFrontier(120);
    const VillageDoor doors[] = {
        {"Forest", "Forest", true, false},   {"Desert", "Desert", true, false},
        {"Tundra", "Tundra", true, true},    {"Cave", "Cave", false, false},
        {"Swamp", "Swamp", false, false},    {"Dungeon", "Dungeon", false, false},
        {"ParametersCharacter", "Parameters", true, false},
    };
    CharacterScene::Scene village{"VillageScene"};
    float x = -9.0f;
    for (const VillageDoor& door : doors) {
        // Every door is authored with a dialog and a hint, so the silence of the finished, locked
        // and settings doors has to come from the frontier and the region, not from their fields.
        village.characters.push_back(
            {door.name, R"("Region": ")" + std::string(door.region) + R"(", "Dialog": true, "IndicationTimeLimit": 3)",
             {x, 0.0f}});
        // Seven doors run from -9 to 9 in steps of 3, which keeps them apart even when a trigger
        // is enlarged.
        x += 3.0f;
    }
    ASSERT_TRUE(scene.load(village));

    // Speech starts after one second. A hint limit of 3 gives phases of 3 / 5 / 2 = 0.3 s, so this
    // moment has to fall in a shown phase; a slightly later look could meet the hint while it
    // blinks off.
    scene.fixture.seconds(1.1);
    for (const VillageDoor& door : doors) {
        SCOPED_TRACE(door.name);
        const CharacterController& character = scene.character(door.name);
        EXPECT_EQ(scene.fixture.object(door.name).localScale(), door.shown ? unscaled : shrunk);
        EXPECT_EQ(character.spriteRenderer()->visible(), door.shown);
        EXPECT_EQ(character.dialogSpriteRenderer()->enabled(), door.speaks);
        EXPECT_EQ(character.indicationSpriteRenderer()->enabled(), door.speaks);
        // The size is the collider's own, before the object's scale, so a door shrunk to nothing
        // still reports 0.66 by 0.66.
        EXPECT_EQ(character.boxCollider()->size(),
                  door.speaks ? CharacterController::hintTriggerSize : engine::Vector2(0.66f, 0.66f));
    }
}

// One tap from press to loaded scene. The pointer id separates the mouse button from a finger, and
// the target is the scene expected once the fade is over.
struct TapCase {
    const char* label;
    const char* name;
    const char* region;
    int frontier;
    int pointerId;
    const char* target;
};

// The path checked is press, release, fade, load. The press only changes the sprite; the release
// on the same character starts the jump and asks for the closing fade; the region's scene follows
// about half a second later.
TEST(CharacterVillageTest, TapOnAnUnlockedDoorJumpsThenOpensItsRegionAfterTheFade) {
    const TapCase cases[] = {
        {"desert door, mouse", "Desert", "Desert", 120, engine::kLeftMouseButton, "LevelsDesertScene"},
        // A lifted finger also leaves the character; the jump must stay on show.
        {"desert door, touch", "Desert", "Desert", 120, 0, "LevelsDesertScene"},
        {"settings character on a fresh install", "ParametersCharacter", "Parameters", 1, engine::kLeftMouseButton,
         "ParametersVillageScene"},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.label);
        CharacterScene scene;
        scene.setFrontier(c.frontier);
        scene.addTarget(c.target);
        ASSERT_TRUE(scene.load({"VillageScene", {{c.name, R"("Region": ")" + std::string(c.region) + R"(")"}}}));
        // One frame lets the character put on its standing sprite, the baseline that the press is
        // then seen to change.
        scene.fixture.frames(1);
        EXPECT_EQ(scene.spriteOf(c.name), "merlin_idle_0");

        scene.fixture.pointerDown(scene.screenOf(c.name), c.pointerId);
        EXPECT_EQ(scene.spriteOf(c.name), "merlin_idle_2");
        EXPECT_TRUE(scene.character(c.name).isPointerDown());

        scene.fixture.pointerUp(scene.screenOf(c.name), c.pointerId);
        EXPECT_EQ(scene.spriteOf(c.name), "merlin_jump_1");
        // Checked before time moves on, so the release itself must ask for the fade, and ask
        // exactly once.
        EXPECT_EQ(scene.interfaceAnimator().triggerCount(LP::closingTrigger), 1);

        // The two waits bracket the fade: at 0.4 s after the release the village is still active,
        // at 0.6 s the target is. A fade length outside that window fails one side or the other.
        scene.fixture.seconds(0.4);
        EXPECT_EQ(scene.spriteOf(c.name), "merlin_jump_1");
        EXPECT_EQ(scene.fixture.world.activeSceneName(), "VillageScene");
        scene.fixture.seconds(0.2);
        EXPECT_EQ(scene.fixture.world.activeSceneName(), c.target);
        // Opening a region is only navigation, so the stored progress must come out as it went in.
        EXPECT_EQ(scene.storedFrontier(), c.frontier);
    }
}

// A press becomes a tap only if the pointer is still on the character when it lifts. Sliding off
// cancels it at once, before the lift, and the late lift must not bring it back.
TEST(CharacterVillageTest, TapThatSlidesOffRestoresTheStandingSpriteAndLoadsNothing) {
    CharacterScene scene;
    scene.addTarget("LevelsForestScene");
    ASSERT_TRUE(scene.load({"VillageScene", {{"Merlin", R"("Region": "Forest")"}}}));
    scene.fixture.frames(1);

    scene.fixture.pointerDown(scene.screenOf("Merlin"));
    ASSERT_EQ(scene.spriteOf(), "merlin_idle_2");
    scene.fixture.pointerMove(emptyScreenSpot);
    EXPECT_EQ(scene.spriteOf(), "merlin_idle_0");
    EXPECT_FALSE(scene.character().isPointerDown());

    // The lift still reaches the character that took the press.
    scene.fixture.pointerUp(emptyScreenSpot);
    // A real tap loads its scene within 0.6 s, so a full second is long enough for a wrongly kept
    // press to show.
    scene.fixture.seconds(1.0);
    EXPECT_EQ(scene.spriteOf(), "merlin_idle_0");
    EXPECT_EQ(scene.interfaceAnimator().triggerCount(LP::closingTrigger), 0);
    EXPECT_EQ(scene.fixture.world.activeSceneName(), "VillageScene");
}

TEST(CharacterLookTest, ASpriteTheCatalogueLacksShowsNoneAndSaysWhichName) {
    struct LookCase {
        const char* label;
        const char* pack;
        /// The catalogue's merlin pack without this sprite (nullptr: the whole pack).
        const char* dropped;
        // An empty string here or in afterTap means that the renderer ends up with no sprite at
        // all, rather than keeping the one authored in the scene.
        const char* standing;
        const char* afterTap;
        // The quotes are part of the searched text, so the name must match as a whole and not as
        // the start of a longer one.
        const char* missingName;
    };
    const LookCase cases[] = {
        {"a pack the catalogue lacks", "nobody", nullptr, "", "", "\"nobody_idle_0\""},
        {"a pack without its jump", "merlin", "merlin_jump_1.png", "merlin_idle_0", "", "\"merlin_jump_1\""},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.label);
        CharacterScene scene;
        if (c.dropped) {
            // The shortened index takes the place of the first sprite folder's index, and is added
            // before the scene loads. The bubble sprites stay listed, so the dropped file is the
            // only one of these six that goes missing.
            const std::string folder = std::string(sixrealms::ResourcesManager::resourcesFolder) +
                                       std::string(sixrealms::ResourcesManager::spriteFolders()[0]);
            engine::Json index;
            for (const char* file : {"merlin_idle_0.png", "merlin_idle_2.png", "merlin_jump_1.png",
                                     "merlin_turn_1.png", "speak_left.png", "speak_right.png"}) {
                if (std::string(file) != c.dropped) index["sprites"].push_back(file);
            }
            scene.fixture.addFile(engine::SpriteFolder::indexPath(folder), index.dump());
        }
        scene.addTarget("LevelsForestScene");
        std::string json = CharacterScene::sceneJson({"VillageScene", {{"Merlin", R"("Region": "Forest")"}}});
        const std::string authoredPack = R"("Character": "merlin")";
        // The pack is swapped by editing the scene text, which relies on sceneJson writing the
        // field with exactly this spacing. If the text is not found, find gives npos and replace
        // throws std::out_of_range, so a change of format there stops this test loudly.
        json.replace(json.find(authoredPack), authoredPack.size(), std::string(R"("Character": ")") + c.pack + "\"");
        ASSERT_TRUE(scene.fixture.loadScene(json));
        scene.fixture.frames(1);
        EXPECT_EQ(scene.spriteOf(), c.standing) << "the authored look does not stay";

        scene.fixture.pointerDown(scene.screenOf("Merlin"));
        scene.fixture.pointerUp(scene.screenOf("Merlin"));
        EXPECT_EQ(scene.spriteOf(), c.afterTap) << "the pressed look does not stay";
        // With the pack "nobody" the pressed and jumping sprites are missing too, but each is
        // reported under its own name. This count concerns one name only and must be 1 even after
        // the frames and the tap.
        EXPECT_EQ(errorsContaining(scene, std::string("no sprite ") + c.missingName + " in the catalogue; it shows none"),
                  1u);
    }
}

TEST(CharacterVillageTest, LockedDoorsAndCharactersInLevelsIgnoreTaps) {
    const std::pair<const char*, const char*> cases[] = {
        {"VillageScene", R"("Region": "Cave")"},  // hidden on a fresh install
        {"LevelForest_02_Scene", R"("Region": "Forest")"},
    };
    for (const auto& [sceneName, fields] : cases) {
        SCOPED_TRACE(sceneName);
        CharacterScene scene;
        // Both regions' scenes are available, so a tap that is wrongly accepted would really
        // change the active scene instead of failing for want of a destination.
        scene.addTarget("LevelsCaveScene");
        scene.addTarget("LevelsForestScene");
        ASSERT_TRUE(scene.load({sceneName, {{"Merlin", fields}}}));
        scene.fixture.frames(1);
        const engine::Vector2 spot = scene.screenOf("Merlin");
        scene.fixture.pointerDown(spot);
        // Looked at while the pointer is still down: an accepted press would already show
        // merlin_idle_2, as it does on an unlocked door.
        EXPECT_EQ(scene.spriteOf(), "merlin_idle_0");
        scene.fixture.pointerUp(spot);
        scene.fixture.seconds(1.0);
        EXPECT_EQ(scene.spriteOf(), "merlin_idle_0");
        EXPECT_EQ(scene.fixture.world.activeSceneName(), sceneName);
    }
}

// --- speech and hint -----------------------------------------------------------------------------------------

struct BlinkCase {
    // The authored IndicationTimeLimit in seconds. Zero stands for no hint at all.
    float limit;
    int blinks;
    // With this set the hint comes back after its last blink and stays, which adds one show that
    // has no matching hide.
    bool keepAfter;
};

// Five blinks of a fifth each should use up the limit exactly, but in single precision a tiny
// remainder can be left, and that is enough to start a sixth. Limits 1, 2 and 4 differ only by
// powers of two, so they round alike and all give six; 3 rounds differently and gives five.
// Rewriting the timing in double precision, or as a plain count, would change these numbers.
TEST(CharacterHintTest, HintBlinksInFifthsOfItsTimeWithASixthAfterASinglePrecisionSliver) {
    const BlinkCase cases[] = {{3.0f, 5, false}, {1.0f, 6, false}, {2.0f, 6, false},
                               {4.0f, 6, false}, {3.0f, 5, true},  {0.0f, 0, false}};
    // The shortest phase here is 0.1 s, for a limit of 1, so a step of 0.01 s samples every phase
    // about ten times.
    constexpr float frameSeconds = 0.01f;
    // A wait ends on the first frame at or after its time, so every phase may run up to one frame long.
    constexpr double early = 0.001;
    constexpr double late = frameSeconds + 0.001;
    for (const BlinkCase& c : cases) {
        SCOPED_TRACE("IndicationTimeLimit " + std::to_string(c.limit) + (c.keepAfter ? ", kept after" : ""));
        CharacterScene scene;
        ASSERT_TRUE(scene.load({"LevelForest_01_Scene",
                                {{"Merlin", R"("IndicationTimeLimit": )" + std::to_string(c.limit) +
                                                R"(, "IndicationAfterTime": )" + (c.keepAfter ? "true" : "false")}}}));
        const engine::BoxCollider& trigger = *scene.character().boxCollider();
        // One blink is a shown phase and a hidden phase, each half of a fifth: 0.3 s for a limit
        // of 3, 0.1 s for a limit of 1. With the tolerances above, a 0.3 s phase may measure from
        // 0.299 to 0.311 s.
        const double phase = c.limit / 5.0f / 2.0f;
        auto lastsOnePhase = [&](double from, double to) {
            return to - from >= phase - early && to - from <= phase + late;
        };

        std::vector<double> shownAt;
        std::vector<double> hiddenAt;
        // Negative means that the trigger has not been seen going back down yet.
        double loweredAt = -1.0;
        bool wasShown = false;
        bool raised = false;
        bool raisedWhileBlinking = true;
        // Six blinks take 1.2 times the limit, so twice the limit plus a second covers the longest
        // run and leaves quiet time in which an unwanted extra blink would be recorded.
        const double runUntil = CharacterController::hintDelaySeconds + 2.0 * c.limit + 1.0;
        while (scene.fixture.world.clock().time() < runUntil) {
            // Frames are stepped one by one instead of through the fixture's seconds, because the
            // hint has to be looked at after each of them to date its changes.
            scene.fixture.world.frame(frameSeconds);
            const double now = scene.fixture.world.clock().time();
            const bool shown = scene.hintShown();
            // Only changes are recorded, never states: a frame that looks like the one before adds
            // nothing. The lists therefore alternate, beginning with a show.
            if (shown && !wasShown) shownAt.push_back(now);
            if (!shown && wasShown) hiddenAt.push_back(now);
            wasShown = shown;
            const bool hintSized = trigger.size() == CharacterController::hintTriggerSize &&
                                   trigger.offset() == CharacterController::hintTriggerOffset;
            raised = raised || hintSized;
            // The trigger starts out at its resting size, so lowering counts only after it has
            // been seen raised; without that condition the first frame would pass for it. Only the
            // first return is kept.
            if (raised && loweredAt < 0.0 && trigger.size() == CharacterController::restingTriggerSize &&
                trigger.offset() == CharacterController::restingTriggerOffset) {
                loweredAt = now;
            }
            // Covers the time from the first hide to the last one, hidden phases included: the
            // trigger must not shrink and grow with each blink. The phase after the last hide is
            // left out, since the trigger drops at its end.
            if (!hiddenAt.empty() && hiddenAt.size() < static_cast<std::size_t>(c.blinks)) {
                raisedWhileBlinking = raisedWhileBlinking && hintSized;
            }
        }

        const std::size_t expectedShows = static_cast<std::size_t>(c.blinks) + (c.keepAfter ? 1u : 0u);
        // These two counts must stop the test when they are wrong, because the loops below index
        // both lists by position.
        ASSERT_EQ(shownAt.size(), expectedShows);
        ASSERT_EQ(hiddenAt.size(), static_cast<std::size_t>(c.blinks));
        if (c.blinks > 0) {
            EXPECT_GE(shownAt[0], CharacterController::hintDelaySeconds - early);
            EXPECT_LE(shownAt[0], CharacterController::hintDelaySeconds + late);
        }
        // Show i is paired with hide i, and hide i with show i + 1. When the hint is kept, the
        // last hide also has a following show, so the wait before the lasting hint is measured as
        // well.
        for (std::size_t i = 0; i < hiddenAt.size(); ++i) {
            EXPECT_TRUE(lastsOnePhase(shownAt[i], hiddenAt[i])) << "shown " << i << ": " << shownAt[i] << " to "
                                                                << hiddenAt[i];
            if (i + 1 < shownAt.size()) {
                EXPECT_TRUE(lastsOnePhase(hiddenAt[i], shownAt[i + 1])) << "hidden " << i << ": " << hiddenAt[i];
            }
        }
        EXPECT_TRUE(raisedWhileBlinking);
        EXPECT_EQ(scene.hintShown(), c.keepAfter);
        // Without a hint the character never turns. Leaving here also keeps hiddenAt.back() below
        // from being called on an empty list.
        if (c.blinks == 0) {
            EXPECT_EQ(scene.spriteOf(), "merlin_idle_0");
            continue;
        }
        EXPECT_EQ(scene.spriteOf(), "merlin_turn_1");
        if (c.keepAfter) {
            EXPECT_EQ(trigger.size(), CharacterController::hintTriggerSize);
            EXPECT_EQ(trigger.offset(), CharacterController::hintTriggerOffset);
        } else {
            // The last blink gets its full hidden phase too: the trigger goes down one phase after
            // the last hide, not together with it.
            EXPECT_TRUE(lastsOnePhase(hiddenAt.back(), loweredAt)) << "lowered at " << loweredAt;
            EXPECT_EQ(trigger.size(), CharacterController::restingTriggerSize);
            EXPECT_EQ(trigger.offset(), CharacterController::restingTriggerOffset);
        }
    }
}

// The line is the text expected in the bubble. The scene level is 0 in the case that does not ask
// for the map piece, since nothing there has read the number out of the scene's name.
struct SpeechCase {
    const char* scene;
    const char* fields;
    const char* line;
    int sceneLevel;
};

TEST(CharacterSpeechTest, LineShowsAfterASecondFromItsTableWithTheLevelPieceAppendedWhenAsked) {
    const SpeechCase cases[] = {
        {"LevelSwamp_12_Scene", R"("DialogLocalizationTable": "SwampTable", "DialogLocalizationKeyWithMapID": true)",
         "Swamp twelve", 12},
        {"LevelSwamp_07_Scene", R"("DialogLocalizationTable": "SwampTable", "DialogLocalizationKeyWithMapID": true)",
         "Swamp seven, zero kept", 7},
        {"LevelForest_03_Scene", R"("DialogLocalizationTable": "ForestTable")", "Plain key", 0},
    };
    for (const SpeechCase& c : cases) {
        SCOPED_TRACE(c.scene);
        CharacterScene scene;
        // The table holds traps beside the right answers: K_7 would be found if the 07 of the
        // scene name were turned into a number and back, and K if the piece were not appended. The
        // character's region is Forest, so a Swamp line also proves that the table comes from its
        // own field.
        scene.fixture.addFile("strings/SwampTable.en.json",
                              R"({"K_12": "Swamp twelve", "K_07": "Swamp seven, zero kept", "K_7": "leading zero lost",
                                  "K": "table right, piece missing"})");
        scene.fixture.addFile("strings/ForestTable.en.json", R"({"K": "Plain key"})");
        ASSERT_TRUE(scene.load(
            {c.scene, {{"Merlin", R"("Region": "Forest", "Dialog": true, "DialogLocalizationKey": "K", )" +
                                      std::string(c.fields)}}}));
        const engine::Text& label = scene.fixture.component<engine::Text>("Merlin/Dialog/Text");

        // At 0.9 s nothing may show, and the text must still be empty; at 1.1 s both the bubble
        // and its line are there.
        scene.fixture.seconds(0.9);
        EXPECT_FALSE(scene.bubbleShown());
        EXPECT_EQ(label.text, "");
        scene.fixture.seconds(0.2);
        EXPECT_TRUE(scene.bubbleShown());
        EXPECT_EQ(label.text, c.line);
        EXPECT_EQ(scene.character().currentSceneLevel(), c.sceneLevel);
    }
}

// The bubble shows at about 1 s and should go at about 6 s. The looks fall at 1.1, 5.9 and 6.1 s,
// so the limit is counted from the moment it shows, not from the start of the scene.
TEST(CharacterSpeechTest, TimeLimitedBubbleGoesFiveSecondsAfterItShows) {
    CharacterScene scene;
    ASSERT_TRUE(scene.load({"LevelForest_03_Scene", {{"Merlin", R"("Dialog": true, "DialogTimeLimit": true)"}}}));
    scene.fixture.seconds(1.1);
    EXPECT_TRUE(scene.bubbleShown());
    scene.fixture.seconds(4.8);
    EXPECT_TRUE(scene.bubbleShown());
    scene.fixture.seconds(0.2);
    EXPECT_FALSE(scene.bubbleShown());
}

TEST(CharacterSpeechTest, WithoutATextServiceTheBubbleShowsTheKeyAndOneErrorSaysSo) {
    CharacterScene scene;
    // The service is removed before the scene loads, so the character never has one to hold on to.
    scene.fixture.world.services().localization.reset();
    ASSERT_TRUE(scene.load(
        {"LevelSwamp_12_Scene",
         {{"Merlin", R"("Dialog": true, "DialogLocalizationKey": "K", "DialogLocalizationKeyWithMapID": true)"}}}));
    scene.fixture.seconds(1.1);
    EXPECT_TRUE(scene.bubbleShown());
    // The key is shown in its finished form, with the level piece from LevelSwamp_12_Scene already
    // appended.
    EXPECT_EQ(scene.fixture.component<engine::Text>("Merlin/Dialog/Text").text, "K_12");
    EXPECT_EQ(errorsContaining(scene, "no localization service"), 1u);
}

struct BubbleCase {
    bool right;
    bool bigMerlin;
    engine::Vector3 expected;
    const char* sprite;
};

// Taking the character's place from the expected ones gives offsets of (-6, 3, 9) on the left,
// (-12, 6, 9) on the left for the big wizard, and (7, 3, 9) on the right for both. So the big flag
// matters only on the left.
TEST(CharacterSpeechTest, BubbleSitsLeftRightOrFurtherLeftForTheBigWizard) {
    // The character stands at (2, 1, 0.5).
    const BubbleCase cases[] = {
        {false, false, {-4.0f, 4.0f, 9.5f}, "speak_left"},
        {false, true, {-10.0f, 7.0f, 9.5f}, "speak_left"},
        {true, false, {9.0f, 4.0f, 9.5f}, "speak_right"},
        {true, true, {9.0f, 4.0f, 9.5f}, "speak_right"},
    };
    for (const BubbleCase& c : cases) {
        SCOPED_TRACE(std::string(c.right ? "right" : "left") + (c.bigMerlin ? ", big wizard" : ""));
        CharacterScene scene;
        CharacterSetup merlin{"Merlin", std::string(R"("IsDialogRight": )") + (c.right ? "true" : "false") +
                                           R"(, "IsBigMerlin": )" + (c.bigMerlin ? "true" : "false"),
                             {2.0f, 1.0f}};
        ASSERT_TRUE(scene.load({"LevelForest_03_Scene", {merlin}}));
        // The setup takes only x and y, so the depth is set here, before the first frame. It makes
        // the depth offset visible: 0.5 + 9 = 9.5.
        scene.fixture.object("Merlin").setPosition(engine::Vector3(2.0f, 1.0f, 0.5f));
        scene.fixture.frames(1);
        const engine::SpriteRenderer& bubble = *scene.character().dialogSpriteRenderer();
        EXPECT_EQ(bubble.gameObject().position(), c.expected);
        EXPECT_EQ(bubble.sprite, c.sprite);
        // The bubble is placed while it is still hidden. This is its place before any line is
        // fitted into it, which is why exact positions can be compared.
        EXPECT_FALSE(bubble.enabled());
    }
}

/// Once it shows, the bubble is fitted to its line and kept beside its speaker on the screen: the camera shows
/// x from -10.67 to 10.67 and y from -6 to 6 on a 1920 x 1080 screen; the character's sprite covers its tile.
TEST(CharacterSpeechTest, AShownBubbleHoldsItsLineBesideItsSpeakerAndStaysOnScreen) {
    // The side is the authored wish, written as JSON true or false; the sprite is the side
    // actually expected. The two disagree in the edge cases, where the bubble has to change over.
    struct Case {
        const char* label;
        const char* side;
        engine::Vector2 at;
        const char* sprite;
    };
    const Case cases[] = {
        {"left, in the middle", "false", {0.0f, 0.0f}, "speak_left"},
        {"right, in the middle", "true", {0.0f, 0.0f}, "speak_right"},
        {"left, at the left edge: speaks from the right", "false", {-10.5f, 0.0f}, "speak_right"},
        {"right, at the right edge: speaks from the left", "true", {9.6f, 0.0f}, "speak_left"},
        {"left, at the top: stands beside", "false", {0.0f, 5.0f}, "speak_left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CharacterScene scene;
        // The screen's shape decides the visible width: half the height is 6, and 6 * 1920 / 1080
        // gives the 10.67 used in the bounds below.
        scene.fixture.world.setScreenSize({1920.0f, 1080.0f});
        scene.fixture.addFile("strings/ForestTable.en.json", R"({"K": "Walk into me to finish the level."})");
        ASSERT_TRUE(scene.load({"LevelForest_03_Scene",
                                {{"Merlin",
                                  std::string(R"("Dialog": true, "DialogLocalizationTable": "ForestTable", )"
                                              R"("DialogLocalizationKey": "K", "IsDialogRight": )") +
                                      c.side,
                                  c.at}}}));
        scene.fixture.seconds(1.2);
        ASSERT_TRUE(scene.bubbleShown());
        const engine::SpriteRenderer& bubble = *scene.character().dialogSpriteRenderer();
        EXPECT_EQ(bubble.sprite, c.sprite);
        // The bubble's position is its lower left corner, so adding its size gives the upper right
        // one. Sprites that were centred on their position would need other sums here.
        const engine::Vector3 low = bubble.gameObject().position();
        const engine::Vector3 high = low + engine::Vector3(bubble.size.x, bubble.size.y, 0.0f);
        EXPECT_GE(low.x, -10.67f);
        EXPECT_LE(high.x, 10.67f);
        EXPECT_GE(low.y, -6.0f);
        EXPECT_LE(high.y, 6.0f);
        // Beside the speaker's tile, not over it.
        const bool clear = high.x <= c.at.x || low.x >= c.at.x + 1.0f || high.y <= c.at.y || low.y >= c.at.y + 1.0f;
        EXPECT_TRUE(clear) << "(" << low.x << ", " << low.y << ") to (" << high.x << ", " << high.y << ")";
        // A gap is the empty distance between bubble and tile along one axis, or 0 where they
        // overlap. For a speaker at 0 and a bubble starting at x = 1.3 it is 1.3 - 1 = 0.3. Both
        // gaps together keep the bubble from being clear of its speaker merely by being far away.
        const float gapX = std::max({0.0f, c.at.x - high.x, low.x - (c.at.x + 1.0f)});
        const float gapY = std::max({0.0f, c.at.y - high.y, low.y - (c.at.y + 1.0f)});
        EXPECT_LE(std::max(gapX, gapY), 0.5f);

        const engine::GameObject& line = scene.fixture.object("Merlin/Dialog/Text");
        EXPECT_EQ(line.getComponent<engine::Text>()->text, "Walk into me to finish the level.");
        const engine::Vector3 lineLow = line.position();
        const engine::Vector3 lineHigh = lineLow + line.lossyScale();
        EXPECT_TRUE(lineLow.x >= low.x && lineLow.y >= low.y && lineHigh.x <= high.x && lineHigh.y <= high.y)
            << "the line is written inside the bubble";
        // A line squeezed to no width would also lie inside the bubble, so the check above needs
        // this one beside it.
        EXPECT_GT(line.lossyScale().x, 0.0f);
    }
}

/// Other characters stand above both of the speaker's sides, where the bubble would go first: it stands beside
/// the speaker at its own height instead, hiding no one.
TEST(CharacterSpeechTest, WithBothPlacesAboveTakenTheBubbleStandsBesideItsSpeakerAtItsHeight) {
    CharacterScene scene;
    scene.fixture.world.setScreenSize({1920.0f, 1080.0f});
    scene.fixture.addFile("strings/ForestTable.en.json", R"({"K": "Walk into me to finish the level."})");
    // The neighbours say nothing, so they matter only as tiles to be kept free and bring no
    // bubbles of their own.
    const std::string silent = R"("Dialog": false)";
    ASSERT_TRUE(scene.load({"LevelForest_03_Scene",
                            {{"Merlin",
                              R"("Dialog": true, "DialogLocalizationTable": "ForestTable", )"
                              R"("DialogLocalizationKey": "K", "IsDialogRight": false)",
                              {0.0f, 0.0f}},
                             {"Robin", silent, {-2.0f, 2.0f}},
                             {"Tuck", silent, {2.0f, 2.0f}}}}));
    scene.fixture.seconds(1.2);
    ASSERT_TRUE(scene.bubbleShown());
    const engine::SpriteRenderer& bubble = *scene.character().dialogSpriteRenderer();
    const engine::Vector3 low = bubble.gameObject().position();
    const engine::Vector3 high = low + engine::Vector3(bubble.size.x, bubble.size.y, 0.0f);
    // The speaker and both neighbours are each treated as a tile of one by one from its lower left
    // corner. Touching edges are allowed; overlapping on both axes is not.
    for (const engine::Vector2 tile : {engine::Vector2{0.0f, 0.0f}, engine::Vector2{-2.0f, 2.0f},
                                       engine::Vector2{2.0f, 2.0f}}) {
        const bool clear =
            high.x <= tile.x || low.x >= tile.x + 1.0f || high.y <= tile.y || low.y >= tile.y + 1.0f;
        EXPECT_TRUE(clear) << "the bubble (" << low.x << ", " << low.y << ") to (" << high.x << ", " << high.y
                           << ") hides the character at (" << tile.x << ", " << tile.y << ")";
    }
    // The speaker's tile reaches from y = 0 to y = 1. Starting below 1 and ending above 0 means
    // that the bubble shares some of that height instead of floating over it.
    EXPECT_LT(low.y, 1.0f) << "level with its speaker";
    EXPECT_GT(high.y, 0.0f) << "level with its speaker";
}

// --- the exit in levels --------------------------------------------------------------------------------------

struct ExitCase {
    const char* label;
    const char* scene;
    const char* fields;
    // The frontier that matches the level being played, counted across regions: Tundra level 3 is
    // 103. Finishing that level is what moves it on by one.
    int frontier;
    // Seconds before the hero walks in. At 1.5 s the speech has already read the scene level, at
    // 0.1 s it has not, and the exit must work either way.
    double walkInAt;
    const char* next;
};

// Touching the character starts the jump and the fade within the same physics step; the next scene
// and the new frontier follow together once the fade is over. The last level of a region leads to
// the village instead of to a level 51.
TEST(CharacterExitTest, HeroWalkingInFinishesTheLevelAndTheNextLoadsAfterTheFade) {
    const ExitCase cases[] = {
        {"scene level read with the map key", "LevelForest_03_Scene",
         R"("Region": "Forest", "Dialog": true, "DialogLocalizationKey": "K", "DialogLocalizationKeyWithMapID": true)",
         3, 1.5, "LevelForest_04_Scene"},
        {"tundra reads its level at start", "LevelTundra_03_Scene", R"("Region": "Tundra")", 103, 0.1,
         "LevelTundra_04_Scene"},
        // Nothing read the level: it must not finish as level 0 (storing nothing, loading level 01).
        {"scene level never read", "LevelForest_03_Scene", R"("Region": "Forest")", 3, 0.1, "LevelForest_04_Scene"},
        {"last level of a region", "LevelDesert_50_Scene", R"("Region": "Desert")", 100, 0.1, "VillageScene"},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.label);
        CharacterScene scene;
        scene.setFrontier(c.frontier);
        scene.addTarget(c.next);
        ASSERT_TRUE(scene.load({c.scene, {{"Merlin", c.fields}}, heroJson("Avaiable")}));
        scene.fixture.seconds(c.walkInAt);

        walkInto(scene);
        EXPECT_EQ(scene.spriteOf(), "merlin_jump_1");
        EXPECT_EQ(scene.interfaceAnimator().triggerCount(LP::closingTrigger), 1);
        scene.fixture.seconds(0.4);
        EXPECT_EQ(scene.fixture.world.activeSceneName(), c.scene);
        // During the fade the stored frontier is still the old one, unlike at a press-button end,
        // where it is stored at the press.
        EXPECT_EQ(scene.storedFrontier(), c.frontier);
        scene.fixture.seconds(0.2);
        EXPECT_EQ(scene.fixture.world.activeSceneName(), c.next);
        EXPECT_EQ(scene.storedFrontier(), c.frontier + 1);
    }
}

// The fields belong to the character, the others are the further objects of the scene, and the
// visitor is the one that walks in. A null error means that the character may log nothing at all.
struct NoExitCase {
    const char* label;
    std::string fields;
    std::string others;
    const char* visitor;
    const char* error;
};

// Each case breaks one condition of the exit: the hero's state, the visitor's name, the way the
// level ends, or the component behind the name. Even when its button is missing, a press-button
// level must not fall back to ending on touch.
TEST(CharacterExitTest, OnlyTheLivingHeroEndsALevelThatIsNotEndedByAPressButton) {
    const NoExitCase cases[] = {
        {"dead hero", R"("Region": "Forest")", heroJson("Dead"), "Player", nullptr},
        {"follower", R"("Region": "Forest")", heroJson("Avaiable", "Thief"), "Thief", nullptr},
        {"press-button level", R"("Region": "Forest", "DialogPressButtonScene": true,
                                  "DialogPressButtonController": "@Button")",
         heroJson("Avaiable") + ", " + pressButtonJson, "Player", nullptr},
        {"press-button level without its button", R"("Region": "Forest", "DialogPressButtonScene": true)",
         heroJson("Avaiable"), "Player", "DialogPressButtonController"},
        {"a \"Player\" that is no hero", R"("Region": "Forest")",
         R"({"name": "Player", "position": [20, 20], "components": {
             "BoxCollider": {"size": [0.4, 0.4], "offset": [0.5, 0.5], "isTrigger": true}, "Body": {}}})",
         "Player", "without a PlayerController"},
    };
    for (const NoExitCase& c : cases) {
        SCOPED_TRACE(c.label);
        CharacterScene scene;
        // The frontier matches this level and the next scene is available, so a wrongly granted
        // exit would both store 4 and change the scene.
        scene.setFrontier(3);
        scene.addTarget("LevelForest_04_Scene");
        ASSERT_TRUE(scene.load({"LevelForest_03_Scene", {{"Merlin", c.fields}}, c.others}));
        scene.fixture.seconds(0.1);
        walkInto(scene, c.visitor);
        scene.fixture.seconds(1.0);
        EXPECT_EQ(scene.spriteOf(), "merlin_idle_0");
        EXPECT_EQ(scene.interfaceAnimator().triggerCount(LP::closingTrigger), 0);
        EXPECT_EQ(scene.fixture.world.activeSceneName(), "LevelForest_03_Scene");
        EXPECT_EQ(scene.storedFrontier(), 3);
        if (c.error) {
            EXPECT_EQ(errorsContaining(scene, c.error), 1u);
        } else {
            EXPECT_TRUE(scene.characterErrors().empty());
        }
    }
}

// --- the press-button end ------------------------------------------------------------------------------------

TEST(CharacterPressButtonTest, PressStoresProgressAtOnceSpeaksAndReturnsToTheVillageAfterFiveSeconds) {
    // Pressed before the speech has read the scene level, and after.
    for (const double pressAt : {0.1, 1.5}) {
        SCOPED_TRACE("pressed at " + std::to_string(pressAt));
        CharacterScene scene;
        scene.setFrontier(5);
        // The only destination offered is the village, although a walk-in exit from level 05 would
        // go on to level 06.
        scene.addTarget("VillageScene");
        scene.fixture.addFile("strings/ForestTable.en.json", R"({"Final": "The end"})");
        ASSERT_TRUE(scene.load({"LevelForest_05_Scene",
                                {{"Merlin", R"("Region": "Forest", "DialogLocalizationTable": "ForestTable",
                                              "DialogLocalizationKey": "Final", "DialogPressButtonScene": true,
                                              "DialogPressButtonController": "@Button")"}},
                                pressButtonJson}));
        scene.fixture.seconds(pressAt);
        // In a press-button scene the speech waits for the press: at 1.5 s an ordinary speaker
        // would already show its bubble.
        EXPECT_FALSE(scene.bubbleShown());

        sixrealms::PressButtonController& button = scene.fixture.component<sixrealms::PressButtonController>("Button");
        button.Press();
        // The second press must do nothing: the victory trigger stays at 1, and the frontier goes
        // from 5 to 6, not to 7.
        button.Press();
        const engine::Animator& animation = scene.fixture.component<engine::Animator>("Merlin");
        EXPECT_EQ(animation.triggerCount(CharacterController::victoryTrigger), 1);
        EXPECT_EQ(scene.storedFrontier(), 6);

        // The second of waiting before the speech counts from the press, so the same wait holds
        // for the early and the late press.
        scene.fixture.seconds(1.1);
        EXPECT_TRUE(scene.bubbleShown());
        EXPECT_EQ(scene.fixture.component<engine::Text>("Merlin/Dialog/Text").text, "The end");
        // This look is 4.8 s after the press and the next one 5.1 s, on either side of the five
        // seconds. No closing fade has been asked for this close to the end, so the return does
        // not go through the fade that a tap or a walk-in uses.
        scene.fixture.seconds(3.7);
        EXPECT_EQ(scene.fixture.world.activeSceneName(), "LevelForest_05_Scene");
        EXPECT_EQ(scene.interfaceAnimator().triggerCount(LP::closingTrigger), 0);
        scene.fixture.seconds(0.3);
        EXPECT_EQ(scene.fixture.world.activeSceneName(), "VillageScene");
        EXPECT_EQ(scene.storedFrontier(), 6);
    }
}

// With the second-scene flag the press still brings victory and speech, but neither the stored
// progress nor the return to the village.
TEST(CharacterPressButtonTest, PressInASecondSceneOnlySpeaks) {
    CharacterScene scene;
    scene.setFrontier(5);
    scene.addTarget("VillageScene");
    ASSERT_TRUE(scene.load({"LevelForest_05_Scene",
                            {{"Merlin", R"("Region": "Forest", "DialogPressButtonScene": true,
                                          "DialogPressButtonSecondScene": true,
                                          "DialogPressButtonController": "@Button")"}},
                            pressButtonJson}));
    scene.fixture.seconds(0.1);
    scene.fixture.component<sixrealms::PressButtonController>("Button").Press();
    EXPECT_EQ(scene.fixture.component<engine::Animator>("Merlin").triggerCount(CharacterController::victoryTrigger), 1);
    // Waits beyond the five seconds after which the ordinary press-button end would have left the
    // level.
    scene.fixture.seconds(6.0);
    EXPECT_TRUE(scene.bubbleShown());
    EXPECT_EQ(scene.fixture.world.activeSceneName(), "LevelForest_05_Scene");
    EXPECT_EQ(scene.storedFrontier(), 5);
}

// --- the level context ---------------------------------------------------------------------------------------

struct ContextCase {
    const char* label;
    // The manager's own idea of the current level, where 0 means outside any level. The loaded
    // scene is the same in both cases, so this number alone decides whether the region is copied.
    int currentSceneLevel;
    sixrealms::Region expected;
};

TEST(CharacterLevelContextTest, RegionIsCopiedIntoTheAdvertisingManagerOnlyInsideALevel) {
    const ContextCase cases[] = {
        {"inside a level", 7, sixrealms::Region::Swamp},
        {"outside levels the last level's region stays", 0, sixrealms::Region::Desert},
    };
    for (const ContextCase& c : cases) {
        SCOPED_TRACE(c.label);
        CharacterScene scene;
        ASSERT_TRUE(scene.load({"LevelSwamp_07_Scene", {{"Merlin", R"("Region": "Swamp")"}}}));
        sixrealms::AdsManager& manager =
            scene.fixture.world.createObject("Advertising").addComponent<sixrealms::AdsManager>();
        // The character reaches the manager through this static pointer, so it is set before the
        // frame in which the copy is expected.
        sixrealms::AdsManager::Instance = &manager;
        manager.CurrentSceneLevel = c.currentSceneLevel;
        // Starts with a region other than the character's, so that a copy shows up as a change
        // from Desert to Swamp.
        manager.Region = sixrealms::Region::Desert;
        scene.fixture.frames(1);
        EXPECT_EQ(manager.Region, c.expected);
    }
}

// --- a tree or scene that lacks its parts ---------------------------------------------------------------------

struct MissingCase {
    const char* label;
    bool bare;
    bool withCatalogue;
    // Fragments of the messages expected, one for each missing part. The list has to be complete,
    // because its length is compared with the total number of errors.
    std::vector<const char*> errors;
};

// Missing parts may cost the show, never the ending: the hero must still be able to finish the
// level, and the progress must still be stored.
TEST(CharacterMissingPartsTest, LevelStillEndsAndEachMissingPartIsLoggedOnce) {
    const MissingCase cases[] = {
        {"bare character, no interface", true, true,
         {"no SpriteRenderer", "speech bubble", "hint bubble", "no Text", "no interfaceAnimator"}},
        {"no catalogue, no interface", false, false, {"no ResourcesManager", "no interfaceAnimator"}},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.label);
        CharacterScene scene;
        scene.setFrontier(2);
        scene.addTarget("LevelForest_03_Scene");
        CharacterScene::Scene level{"LevelForest_02_Scene",
                                    {{"Merlin", R"("Region": "Forest", "Dialog": true, "IndicationTimeLimit": 1)",
                                      {0.0f, 0.0f}, c.bare, false}},
                                    heroJson("Avaiable"), c.withCatalogue, false};
        ASSERT_TRUE(scene.load(level));
        // Long enough for the speech and the blinking hint to have met their missing parts, so a
        // message written at every use instead of once would be counted more than once.
        scene.fixture.seconds(2.5);
        walkInto(scene);
        // Even without an interface animator to play the fade, the next scene has to be there 0.6
        // s after the touch.
        scene.fixture.seconds(0.6);
        EXPECT_EQ(scene.fixture.world.activeSceneName(), "LevelForest_03_Scene");
        EXPECT_EQ(scene.storedFrontier(), 3);
        for (const char* error : c.errors) EXPECT_EQ(errorsContaining(scene, error), 1u) << error;
        // Together with the counts above this rules out any error beyond the expected ones.
        EXPECT_EQ(scene.characterErrors().size(), c.errors.size());
    }
}

}  // namespace
}  // namespace charactertest
