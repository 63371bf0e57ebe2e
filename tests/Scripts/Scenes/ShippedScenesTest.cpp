// ShippedScenesTest.cpp: the shipped scenes load cleanly, fit the screen, and their buttons lead where they should.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Scripts/Character/CharacterController.hpp"
#include "Scripts/Extensions/Region.hpp"
#include "Scripts/Scenes/InterfaceManager.hpp"
#include "Scripts/Scenes/LevelButtonController.hpp"
#include "Scripts/Scenes/LevelProgressionX.hpp"
#include "Scripts/Scenes/ParametersManager.hpp"
#include "Scripts/Tests/TestScript.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/prefs/PreferenceStore.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "engine/view/Camera.hpp"
#include "engine/view/DrawList.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "engine/view/UIElement.hpp"
#include "tests/support/SceneFixture.hpp"

namespace sixrealmstest {
namespace {

using engine::LogLevel;
using engine::Vector2;
using engine::Vector3;
using sixrealms::Region;
using testsupport::SceneFixture;
using LP = sixrealms::LevelProgressionX;

/// Long enough for every start-up routine (speech, hints, banner, village message) to have run once.
constexpr double settlingSeconds = 3.0;
/// The closing transition and the level entry both wait half a second.
constexpr double sceneChangeSeconds = 0.7;
// Other numbers here rest on the same fifty levels per region: the first levels 1, 51, 101 and so
// on in the speech bubble test, and the stored values 51 and 301 in the settings test.
constexpr int levelsPerSelection = 50;

// Asks a throwaway fixture for the build list and keeps its order, which the first test needs to
// check the opening scene. Each call builds a new fixture, so callers that use the names
// repeatedly keep them in a local.
std::vector<std::string> shippedSceneNames() {
    SceneFixture lister(SceneFixture::Assets::Shipped);
    std::vector<std::string> names;
    for (const std::string& path : lister.loader().buildList()) {
        // The stem drops the folders and the last extension, so a path such as
        // "a/b/VillageScene.json" becomes "VillageScene", the form that load() and
        // activeSceneName() are given or compared with here.
        names.push_back(std::filesystem::path(path).stem().string());
    }
    return names;
}

// Joins the error lines for a failure message. Each starts with a line break and an indent, so the
// list begins below the text gtest prints; with no errors the result is empty.
std::string errorLines(const engine::LogCapture& log) {
    std::string text;
    for (const engine::LogCapture::Line& line : log.lines()) {
        if (line.level == LogLevel::Error) text += "\n  " + line.text;
    }
    return text;
}

// Midpoint of the element's screen rectangle: corners (100, 40) and (300, 80) give (200, 60). The
// object must carry a UIElement, because the component pointer is used without a check. Objects
// that live in the world are tapped through the camera instead.
Vector2 centreOf(const engine::GameObject& object) {
    const engine::ScreenRect rect = object.getComponent<engine::UIElement>()->screenRect();
    return (rect.min + rect.max) * 0.5f;
}

/// A finger pressed and lifted on an interface element, as a player taps it.
void tap(SceneFixture& fixture, Vector2 screen) {
    // Press and lift are kept a frame apart, so the scene runs once with the finger down and once
    // after it has gone up. Both calls must pass the same last argument to describe one finger.
    fixture.pointerDown(screen, 0);
    fixture.frames(1);
    fixture.pointerUp(screen, 0);
    fixture.frames(1);
}

void tapElement(SceneFixture& fixture, std::string_view path) { tap(fixture, centreOf(fixture.object(path))); }

// Opens a second store on the fixture's preference file instead of asking the running one, so the
// answer is what has reached the disk. A value changed only in memory would not show; a missing
// key gives the default.
int storedFrontier(SceneFixture& fixture) {
    const engine::PreferenceStore reopened(fixture.dataDirectory() / engine::PreferenceStore::fileName);
    return reopened.getInt(LP::currentLevelKey, LP::currentLevelDefault);
}

TEST(ShippedScenesTest, TheBuildListStartsInTheVillageAndHoldsEveryScreenOfTheGame) {
    const std::vector<std::string> names = shippedSceneNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), LP::villageSceneName) << "the game starts in the first scene of the build list";
    // Only scenes the game cannot do without are listed. Extra scenes in the build list do not
    // fail the test, so more levels can ship without touching it.
    std::vector<std::string> wanted = {LP::parametersVillageSceneName, "DebugScene"};
    // The Parameters region has no level selection; its place is taken by the settings village
    // already in the list.
    for (const auto& [name, region] : engine::EnumNames<Region>::values) {
        if (region != Region::Parameters) wanted.push_back(LP::levelSelectionSceneName(region));
    }
    for (int level = 1; level <= 5; ++level) wanted.push_back(LP::levelSceneName(Region::Forest, level));
    for (const std::string& name : wanted) {
        // Counting, where a plain search would do for presence, also fails a scene that is listed
        // twice.
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
    }
}

TEST(ShippedScenesTest, EveryBuildListSceneLoadsAndRunsWithoutAnErrorLine) {
    for (const std::string& name : shippedSceneNames()) {
        SCOPED_TRACE(name);
        // A new fixture per scene keeps the log and the stored progress of one scene from reaching
        // the next, so an error is reported under the scene that caused it.
        SceneFixture fixture(SceneFixture::Assets::Shipped);
        ASSERT_TRUE(fixture.load(name));
        fixture.seconds(settlingSeconds);
        // The scene must still be the active one after the start-up routines: one that moved on by
        // itself would leave the rest of its run unchecked.
        EXPECT_EQ(fixture.world.activeSceneName(), name);
        EXPECT_EQ(fixture.log.count(LogLevel::Error), 0u) << errorLines(fixture.log);
    }
}

/// Everything a scene draws lies on the screen, at the wide and the narrow screens the game supports. Hidden
/// pieces (village characters not reached yet are shrunk to nothing) draw nothing and are left out; bubbles are
/// checked where they would show.
TEST(ShippedScenesTest, TheCameraShowsEverySpriteOfEverySceneOnBothScreenShapes) {
    // The shapes are 16:9 (about 1.78) and 2:1, so a layout that fits one ratio by luck is still
    // caught by the other.
    const Vector2 screens[] = {{1920.0f, 1080.0f}, {1280.0f, 640.0f}};
    // Half a pixel absorbs float rounding in the projection: on a 1920 wide screen a right edge at
    // 1920.4 passes and one at 1921 fails.
    constexpr float slackPixels = 0.5f;
    for (const Vector2 screen : screens) {
        for (const std::string& name : shippedSceneNames()) {
            SCOPED_TRACE(name + " at " + std::to_string(static_cast<int>(screen.x)) + "x" +
                         std::to_string(static_cast<int>(screen.y)));
            SceneFixture fixture(SceneFixture::Assets::Shipped);
            // The size is set before the load, so whatever the scene works out from the screen
            // while starting already uses the shape under test.
            fixture.world.setScreenSize(screen);
            ASSERT_TRUE(fixture.load(name));
            fixture.seconds(settlingSeconds);
            const engine::Camera* camera = engine::Camera::main(fixture.world);
            ASSERT_NE(camera, nullptr);
            for (const engine::SpriteRenderer* sprite : fixture.world.findComponents<engine::SpriteRenderer>()) {
                const Vector3 scale = sprite->gameObject().lossyScale();
                // A sprite with no name or with a zero scale on either axis covers no pixels, so
                // its position says nothing about the layout.
                if (sprite->sprite.empty() || scale.x == 0.0f || scale.y == 0.0f) continue;
                const Vector3 origin = sprite->gameObject().position();
                const Vector2 size{sprite->size.x * scale.x, sprite->size.y * scale.y};
                // The pivot is the fraction of the size lying left of and below the position. With
                // x 3, width 2 and pivot 0.5 the sprite runs from 2 to 4; with pivot 0 it would
                // run from 3 to 5.
                const Vector3 lowerLeft{origin.x - sprite->pivot.x * size.x, origin.y - sprite->pivot.y * size.y,
                                        origin.z};
                const Vector2 low = camera->worldToScreen(lowerLeft);
                const Vector2 high = camera->worldToScreen(lowerLeft + Vector3{size.x, size.y, 0.0f});
                // Two corners are enough for an upright rectangle: the lower left is held against
                // the left and bottom edges, the upper right against the other two.
                const bool inside = low.x >= -slackPixels && low.y >= -slackPixels &&
                                    high.x <= screen.x + slackPixels && high.y <= screen.y + slackPixels;
                EXPECT_TRUE(inside) << sprite->gameObject().path() << " \"" << sprite->sprite << "\" spans ("
                                    << low.x << ", " << low.y << ") to (" << high.x << ", " << high.y << ")";
            }
        }
    }
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap: spans 0 to
// 10 and 10 to 20 fail on 10 < 10. A bubble may therefore touch a bar or its speaker.
bool overlaps(const engine::ScreenRect& a, const engine::ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// The slack widens the outer rectangle on all four sides. With slack 0.5, an inner left edge at
// -0.4 is still held by an outer one at 0, and one at -0.6 is not.
bool holds(const engine::ScreenRect& outer, const engine::ScreenRect& inner, float slack) {
    return inner.min.x >= outer.min.x - slack && inner.min.y >= outer.min.y - slack &&
           inner.max.x <= outer.max.x + slack && inner.max.y <= outer.max.y + slack;
}

std::string describe(const engine::ScreenRect& rect) {
    return "(" + std::to_string(rect.min.x) + ", " + std::to_string(rect.min.y) + ") to (" +
           std::to_string(rect.max.x) + ", " + std::to_string(rect.max.y) + ")";
}

/// Every character that speaks in a shipped scene (each level's, and in the village the door of each region in
/// turn) shows its bubble on screen, over the board, right beside it and clear of the interface's bars, with
/// its line inside the bubble, at the wide and the narrow screen.
TEST(ShippedScenesTest, EverySpeechBubbleShowsOnScreenBesideItsSpeakerWithItsLineInside) {
    struct Case {
        std::string scene;
        int currentLevel;
    };
    std::vector<Case> cases;
    // Gives 1, 51, 101, 151, 201 and 251, the first level of each block of fifty, so that each run
    // of the village has its frontier in a different region.
    for (int region = 0; region < 6; ++region) cases.push_back({LP::villageSceneName, region * 50 + 1});
    // Each level as the player first meets it: as the frontier (a region's characters stay hidden until the
    // frontier reaches the region).
    for (const std::string& name : shippedSceneNames()) {
        // The build list also holds the village, selection, settings and debug scenes; only names
        // that read as levels carry a region and a number to work with below.
        if (!LP::isLevelSceneName(name)) continue;
        const std::optional<Region> region = LP::readSceneRegion(name);
        ASSERT_TRUE(region.has_value()) << name;
        // The stored progress is one count running through all regions, so the region and the
        // level inside it are turned into that single number.
        cases.push_back({name, static_cast<int>(LP::globalLevel(*region, LP::readSceneLevel(name)))});
    }
    const Vector2 screens[] = {{1920.0f, 1080.0f}, {1280.0f, 640.0f}};
    constexpr double lineShownSeconds = 2.0;
    constexpr float slackPixels = 0.5f;
    for (const Vector2 screen : screens) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.scene + " at CurrentLevel " + std::to_string(c.currentLevel) + ", " +
                         std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y)));
            SceneFixture fixture(SceneFixture::Assets::Shipped);
            fixture.world.setScreenSize(screen);
            // The progress has to be stored before the load, because it decides which characters
            // are present and which one speaks once the scene starts.
            fixture.preferences().setInt(LP::currentLevelKey, c.currentLevel);
            ASSERT_TRUE(fixture.load(c.scene));
            fixture.seconds(lineShownSeconds);
            const engine::Camera* camera = engine::Camera::main(fixture.world);
            ASSERT_NE(camera, nullptr);
            // Width of one world unit in pixels. Subtracting the projection of x = 0 from that of
            // x = 1 cancels the camera's position and leaves only its scale. It is the largest gap
            // allowed between bubble and speaker.
            const float tilePixels = camera->worldToScreen({1.0f, 0.0f, 0.0f}).x - camera->worldToScreen({}).x;
            // No frame runs after the list is built, so its rectangles and the positions read from
            // the components below describe the same moment.
            const engine::DrawList list = engine::DrawList::build(fixture.world);

            std::vector<engine::ScreenRect> bars;
            const sixrealms::InterfaceManager* interface = sixrealms::InterfaceManager::findInScene(fixture.world);
            ASSERT_NE(interface, nullptr);
            for (const engine::UIElement* element :
                 interface->gameObject().getComponentsInChildren<engine::UIElement>()) {
                const engine::Text* text = element->gameObject().getComponent<engine::Text>();
                // Buttons count as bars whether or not they carry text; other elements count only
                // when they have text that shows. Plain containers are left out, since one that
                // spans the screen would seem to be covered by any bubble.
                if (element->gameObject().getComponent<engine::Button>() || (text && text->visible())) {
                    bars.push_back(element->screenRect());
                }
            }

            int speakers = 0;
            for (const sixrealms::CharacterController* character :
                 fixture.world.findComponents<sixrealms::CharacterController>()) {
                const engine::SpriteRenderer* bubble = character->dialogSpriteRenderer();
                // Characters whose bubble is missing or hidden are silent in this scene and are
                // passed over; the count after the loop makes sure that one was not.
                if (!bubble || !bubble->visible()) continue;
                ++speakers;
                SCOPED_TRACE(character->gameObject().path());
                const engine::SpriteRenderer& look = *character->spriteRenderer();
                const Vector3 at = look.gameObject().position();
                const engine::ScreenRect speaker{
                    camera->worldToScreen({at.x - look.pivot.x * look.size.x, at.y - look.pivot.y * look.size.y, 0.0f}),
                    camera->worldToScreen(
                        {at.x + (1.0f - look.pivot.x) * look.size.x, at.y + (1.0f - look.pivot.y) * look.size.y, 0.0f})};

                // The bubble is the largest "speak" sprite drawn, and no board tile is drawn after it.
                std::size_t bubbleAt = list.commands.size();
                float largest = 0.0f;
                // Stays 0 when no tile is drawn. The order check then asks only that something is
                // drawn before the bubble, which suits scenes without a board.
                std::size_t lastTile = 0;
                for (std::size_t i = 0; i < list.commands.size(); ++i) {
                    const engine::DrawCommand& command = list.commands[i];
                    const float area =
                        (command.rect.max.x - command.rect.min.x) * (command.rect.max.y - command.rect.min.y);
                    // Searching backwards from position 0 can match only at the start, so this is
                    // a prefix test. The area comparison picks the bubble's main piece over
                    // smaller "speak_" sprites and keeps the first of two equal ones.
                    if (command.name.rfind("speak_", 0) == 0 && area > largest) {
                        largest = area;
                        bubbleAt = i;
                    }
                    if (command.name.find("_platform_") != std::string::npos) lastTile = i;
                }
                // The index still equals the command count when no "speak_" sprite with an area
                // above zero was found. Stopping here keeps the next line from reading past the
                // end of the list.
                ASSERT_LT(bubbleAt, list.commands.size()) << "no bubble drawn";
                const engine::ScreenRect drawn = list.commands[bubbleAt].rect;
                // Later commands are painted over earlier ones, so a higher index means lying on
                // top.
                EXPECT_GT(bubbleAt, lastTile) << "the bubble is drawn under the board";

                EXPECT_TRUE(holds({{0.0f, 0.0f}, screen}, drawn, slackPixels)) << "off screen: " << describe(drawn);
                for (const engine::ScreenRect& bar : bars) {
                    EXPECT_FALSE(overlaps(drawn, bar)) << describe(drawn) << " covers the interface at " << describe(bar);
                }
                EXPECT_FALSE(overlaps(drawn, speaker)) << "covers its speaker at " << describe(speaker);
                // The hero and the other characters (the village's doors) stay in sight.
                std::vector<const engine::SpriteRenderer*> others;
                for (const engine::SpriteRenderer* other : fixture.world.findComponents<engine::SpriteRenderer>()) {
                    // The hero is recognised through the parent's name: its sprites are held by
                    // children of the object called "Player", and a sprite on that object itself
                    // is not matched.
                    const engine::GameObject* holder = other->gameObject().parent();
                    if (holder && holder->name() == "Player") others.push_back(other);
                }
                for (const sixrealms::CharacterController* door :
                     fixture.world.findComponents<sixrealms::CharacterController>()) {
                    // The speaker is left out because it has its own overlap check above, with its
                    // own message.
                    if (door != character && door->spriteRenderer()) others.push_back(door->spriteRenderer());
                }
                // So do the board's pieces: only floor and wall tiles may lie under the bubble.
                if (const engine::GameObject* items = fixture.world.findWithTag("Items")) {
                    for (const engine::SpriteRenderer* piece :
                         items->getComponentsInChildren<engine::SpriteRenderer>()) {
                        const std::string& name = piece->gameObject().name();
                        if (name != "Floor" && name != "Wall") others.push_back(piece);
                    }
                }
                for (const engine::SpriteRenderer* other : others) {
                    // Hidden pieces and characters not reached yet take up no room, so the bubble
                    // may lie where they are.
                    if (!other->visible()) continue;
                    const engine::GameObject* holder = &other->gameObject();
                    const Vector3 o = other->gameObject().position();
                    const engine::ScreenRect rect{
                        camera->worldToScreen({o.x - other->pivot.x * other->size.x, o.y - other->pivot.y * other->size.y, 0.0f}),
                        camera->worldToScreen({o.x + (1.0f - other->pivot.x) * other->size.x,
                                               o.y + (1.0f - other->pivot.y) * other->size.y, 0.0f})};
                    EXPECT_FALSE(overlaps(drawn, rect)) << "covers " << holder->path() << " at " << describe(rect);
                }
                // Distance between the two spans on one axis, or 0 when they overlap on it. A
                // speaker from 100 to 200 and a bubble from 230 to 400 give the largest of 0, -300
                // and 30, so 30 pixels.
                const float gapX = std::max({0.0f, speaker.min.x - drawn.max.x, drawn.min.x - speaker.max.x});
                const float gapY = std::max({0.0f, speaker.min.y - drawn.max.y, drawn.min.y - speaker.max.y});
                // The larger of the two gaps is tested, so the bubble may be up to one tile away
                // on both axes at once, as when it sits off a corner of its speaker.
                EXPECT_LE(std::max(gapX, gapY), tilePixels)
                    << describe(drawn) << " is not beside its speaker at " << describe(speaker);

                const std::string& said = character->gameObject().getComponentInChildren<engine::Text>()->text;
                EXPECT_FALSE(said.empty());
                bool lineInside = false;
                for (const engine::DrawCommand& command : list.commands) {
                    if (command.kind == engine::DrawKind::Text && command.name == said) {
                        // Text commands are matched by their wording. If the same words are drawn
                        // more than once, the last one drawn decides the result.
                        lineInside = holds(drawn, command.rect, slackPixels);
                    }
                }
                EXPECT_TRUE(lineInside) << "the line \"" << said << "\" is not drawn inside the bubble";
            }
            // This also guards the loop above: in a scene where no bubble shows, none of its
            // checks would run and the case would pass without proving anything.
            EXPECT_EQ(speakers, 1) << "one character speaks";
        }
    }
}

/// The first Forest level the build does not ship, or 0 when it ships all fifty.
int firstUnshippedForestLevel() {
    const std::vector<std::string> names = shippedSceneNames();
    for (int level = 1; level <= levelsPerSelection; ++level) {
        // Returns at the first gap: with levels 1 to 5 listed and 6 absent the answer is 6, even
        // if 7 were listed.
        if (std::find(names.begin(), names.end(), LP::levelSceneName(Region::Forest, level)) == names.end()) {
            return level;
        }
    }
    return 0;
}

/// After the last shipped Forest level the frontier is the first level this build does not ship: pressing it says
/// so under the buttons, clear of every button and number, at both screen shapes; each button shows its number.
TEST(ShippedScenesTest, TheSelectionNumbersItsButtonsAndSaysWhenALevelIsNotShippedYet) {
    const int frontier = firstUnshippedForestLevel();
    if (frontier == 0) GTEST_SKIP() << "every Forest level ships";
    // Button names pad the level to two digits: 6 gives "Buttons/Level06" and 12 gives
    // "Buttons/Level12".
    const std::string button =
        std::string(frontier < 10 ? "Buttons/Level0" : "Buttons/Level") + std::to_string(frontier);
    const Vector2 screens[] = {{1920.0f, 1080.0f}, {1280.0f, 640.0f}};
    for (const Vector2 screen : screens) {
        SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y)));
        SceneFixture fixture(SceneFixture::Assets::Shipped);
        fixture.world.setScreenSize(screen);
        // A Forest level is stored under its own number, with no offset for earlier regions.
        fixture.preferences().setInt(LP::currentLevelKey, frontier);
        ASSERT_TRUE(fixture.load("LevelsForestScene"));
        fixture.frames(2);
        const engine::Camera* camera = engine::Camera::main(fixture.world);
        ASSERT_NE(camera, nullptr);
        const Vector3 corner = fixture.object(button).position();
        // These buttons stand in the world, so the point is taken from the button's position,
        // moved right and up by 1.2 world units, and only then projected to the screen.
        tap(fixture, camera->worldToScreen(corner + Vector3{1.2f, 1.2f, 0.0f}));
        fixture.seconds(sceneChangeSeconds);
        // The wait before this check is longer than a scene change takes, so a press that wrongly
        // started one would show here.
        EXPECT_EQ(fixture.world.activeSceneName(), "LevelsForestScene");

        const engine::DrawList list = engine::DrawList::build(fixture.world);
        std::optional<engine::ScreenRect> notice;
        std::vector<engine::ScreenRect> buttons;
        std::set<std::string> numbers;
        for (const engine::DrawCommand& command : list.commands) {
            if (command.kind == engine::DrawKind::Text && command.name == "More levels are coming soon") {
                notice = command.rect;
            } else if (command.name.rfind("forest_button_", 0) == 0 ||
                       (command.kind == engine::DrawKind::Text && command.name.find_first_not_of("0123456789") ==
                                                                      std::string::npos)) {
                // Button sprites and their numbers go into one list, as the notice must avoid
                // both. A text counts as a number when it has no character outside 0 to 9; an
                // empty text meets that too and would then fail the comparison of numbers below.
                buttons.push_back(command.rect);
                if (command.kind == engine::DrawKind::Text) numbers.insert(command.name);
            }
        }
        ASSERT_TRUE(notice.has_value()) << "no word for the player";
        EXPECT_TRUE(holds({{0.0f, 0.0f}, screen}, *notice, 0.5f)) << describe(*notice);
        for (const engine::ScreenRect& rect : buttons) {
            EXPECT_FALSE(overlaps(*notice, rect)) << "the notice covers " << describe(rect);
        }
        std::set<std::string> wanted;
        for (int level = 1; level <= levelsPerSelection; ++level) wanted.insert(std::to_string(level));
        // Comparing whole sets catches a missing number as well as a stray one, such as "51" or
        // "0". A number drawn twice goes unnoticed, because a set keeps it once.
        EXPECT_EQ(numbers, wanted);
    }
}

TEST(ShippedScenesTest, EachSelectionSceneHoldsItsRegionsFiftyLevelsInReadingOrder) {
    for (const auto& [regionName, region] : engine::EnumNames<Region>::values) {
        if (region == Region::Parameters) continue;
        const std::string scene = LP::levelSelectionSceneName(region);
        SCOPED_TRACE(scene);
        SceneFixture fixture(SceneFixture::Assets::Shipped);
        ASSERT_TRUE(fixture.load(scene));
        const auto buttons = fixture.world.findComponents<sixrealms::LevelButtonController>();
        // Stops the test on a wrong count, since the loop below indexes fifty buttons without
        // further checks.
        ASSERT_EQ(buttons.size(), static_cast<std::size_t>(levelsPerSelection));
        std::set<std::pair<float, float>> places;
        for (int i = 0; i < levelsPerSelection; ++i) {
            const sixrealms::LevelButtonController& button = *buttons[static_cast<std::size_t>(i)];
            // Ties the order in which the scene yields its buttons to their level numbers: index 0
            // must be level 1 and index 49 level 50.
            EXPECT_EQ(button.Level, i + 1);
            EXPECT_EQ(button.Region, region);
            const Vector3 at = button.gameObject().position();
            places.insert({at.x, at.y});
            if (i > 0) {
                // Left to right along a row, then down to the next row.
                const Vector3 before = buttons[static_cast<std::size_t>(i - 1)]->gameObject().position();
                // World y grows upwards, so the next row has a smaller y. From (3, 5), both (4, 5)
                // and (0, 4) are valid next places, while (2, 5) is not. Buttons of one row need
                // exactly the same y, as it is compared without tolerance.
                EXPECT_TRUE(at.y < before.y || (at.y == before.y && at.x > before.x)) << "level " << i + 1;
            }
        }
        EXPECT_EQ(places.size(), static_cast<std::size_t>(levelsPerSelection)) << "two buttons on one place";
    }
}

/// The first button of an interface goes back; its label is the interface's first text and the title the
/// second. Pressed as a player would, it leads to the scene one step up.
TEST(ShippedScenesTest, TheGoBackButtonOfEachInterfaceLeadsOneStepUp) {
    struct Case {
        const char* scene;
        const char* target;
    };
    const Case cases[] = {
        {"LevelForest_03_Scene", "LevelsForestScene"},
        {"LevelsDesertScene", "VillageScene"},
        {"LevelsDungeonScene", "VillageScene"},
        {"ParametersVillageScene", "VillageScene"},
        {"DebugScene", "ParametersVillageScene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        SceneFixture fixture(SceneFixture::Assets::Shipped);
        ASSERT_TRUE(fixture.load(c.scene));
        fixture.seconds(settlingSeconds);
        sixrealms::InterfaceManager* interface = sixrealms::InterfaceManager::findInScene(fixture.world);
        ASSERT_NE(interface, nullptr);
        const auto buttons = interface->gameObject().getComponentsInChildren<engine::Button>();
        const auto labels = interface->gameObject().getComponentsInChildren<engine::Text>();
        // Both lists are indexed at 0 and 1 below, so a shorter one has to end the test here.
        ASSERT_GE(buttons.size(), 2u);
        ASSERT_GE(labels.size(), 2u);
        // Compares object addresses: the label must hang directly under this very button, not
        // under another one that looks alike.
        EXPECT_EQ(labels[0]->gameObject().parent(), &buttons[0]->gameObject()) << "go-back label first";
        EXPECT_EQ(labels[1]->gameObject().parent(), &buttons[1]->gameObject()) << "the title sits on a button";
        EXPECT_EQ(interface->goBackText(), labels[0]);
        tap(fixture, centreOf(buttons[0]->gameObject()));
        fixture.seconds(sceneChangeSeconds);
        EXPECT_EQ(fixture.world.activeSceneName(), c.target);
    }
}

/// On the frontier level the interface turns its third button into the unlock button; the level's title is
/// numbered from the scene name.
TEST(ShippedScenesTest, TheFrontierLevelsThirdInterfaceButtonIsTheUnlockButton) {
    SceneFixture fixture(SceneFixture::Assets::Shipped);
    // No progress is stored beforehand, so the default applies and the first Forest level is the
    // frontier.
    ASSERT_TRUE(fixture.load("LevelForest_01_Scene"));
    fixture.frames(2);
    sixrealms::InterfaceManager* interface = sixrealms::InterfaceManager::findInScene(fixture.world);
    ASSERT_NE(interface, nullptr);
    const auto buttons = interface->gameObject().getComponentsInChildren<engine::Button>();
    // Go back, the title, the unlock button, and the undo button after them.
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_EQ(interface->unlockAd(), buttons[2]);
    EXPECT_EQ(buttons[3]->gameObject().name(), "Undo");
    EXPECT_EQ(buttons[2]->gameObject().getComponent<engine::Image>()->sprite, "buttons_ad_unavailable");
    ASSERT_NE(interface->titleText(), nullptr);
    // The "01" of the scene name has to be read as a number, so the title shows no leading zero.
    EXPECT_EQ(interface->titleText()->text, "Level 1");
}

TEST(ShippedScenesTest, TheVillageHoldsOneDoorPerRegionAndTheSettingsCharacter) {
    SceneFixture fixture(SceneFixture::Assets::Shipped);
    ASSERT_TRUE(fixture.load(LP::villageSceneName));
    fixture.seconds(settlingSeconds);
    // A multiset keeps repeats, so two doors for one region make the comparison fail where a plain
    // set would hide the second.
    std::multiset<Region> regions;
    std::string settingsCharacter;
    for (const sixrealms::CharacterController* character :
         fixture.world.findComponents<sixrealms::CharacterController>()) {
        regions.insert(character->Region);
        if (character->Region == Region::Parameters) settingsCharacter = character->gameObject().name();
        EXPECT_FALSE(character->Character.empty()) << character->gameObject().path();
    }
    std::multiset<Region> everyRegion;
    for (const auto& [name, region] : engine::EnumNames<Region>::values) everyRegion.insert(region);
    EXPECT_EQ(regions, everyRegion);
    EXPECT_EQ(settingsCharacter, sixrealms::CharacterController::parametersCharacterName);

    sixrealms::InterfaceManager* interface = sixrealms::InterfaceManager::findInScene(fixture.world);
    ASSERT_NE(interface, nullptr);
    // The single text is the message checked below; unlike the other scenes' interfaces, this one
    // has no go-back label or title.
    EXPECT_EQ(interface->gameObject().getComponentsInChildren<engine::Text>().size(), 1u);
    ASSERT_NE(interface->messageString.get(), nullptr);
    EXPECT_EQ(interface->messageString->text, "Tap a villager to visit their realm.");
}

/// The village characters are tapped through the camera: on a fresh install the forest character opens the
/// forest's selection, and the settings character the settings village.
TEST(ShippedScenesTest, TappingAVillageCharacterOpensItsRegion) {
    struct Case {
        const char* character;
        const char* target;
    };
    const Case cases[] = {{"Merlin", "LevelsForestScene"}, {"ParametersCharacter", "ParametersVillageScene"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.character);
        SceneFixture fixture(SceneFixture::Assets::Shipped);
        ASSERT_TRUE(fixture.load(LP::villageSceneName));
        fixture.seconds(settlingSeconds);
        const engine::Camera* camera = engine::Camera::main(fixture.world);
        ASSERT_NE(camera, nullptr);
        const engine::BoxCollider* trigger = fixture.component<sixrealms::CharacterController>(c.character).boxCollider();
        ASSERT_NE(trigger, nullptr);
        const Vector3 at = fixture.object(c.character).position();
        // The tap aims at the trigger's centre, the position plus the collider's offset, because
        // the sprite's own position may lie at the edge of the area that reacts or outside it.
        tap(fixture, camera->worldToScreen({at.x + trigger->offset().x, at.y + trigger->offset().y, at.z}));
        fixture.seconds(sceneChangeSeconds);
        EXPECT_EQ(fixture.world.activeSceneName(), c.target);
    }
}

/// The settings panel is laid out as its manager counts it: ten labels before the debug button's, two language
/// toggles in one group, one slider and four buttons, the last one opening the debug scene, whose tools rewrite
/// the stored progress.
TEST(ShippedScenesTest, TheSettingsPanelOpensTheDebugToolsWhichRewriteProgress) {
    SceneFixture fixture(SceneFixture::Assets::Shipped);
    ASSERT_TRUE(fixture.load(LP::parametersVillageSceneName));
    fixture.seconds(settlingSeconds);
    const engine::GameObject& panel = fixture.object("Panel");
    ASSERT_NE(panel.getComponent<sixrealms::ParametersManager>(), nullptr);
    const auto labels = panel.getComponentsInChildren<engine::Text>();
    const auto toggles = panel.getComponentsInChildren<engine::Toggle>();
    ASSERT_GE(labels.size(), 10u);
    // The counts are asserted before the lists are indexed. The label numbers used below depend on
    // the order of the panel's children, so inserting a text among them shifts these checks.
    ASSERT_EQ(toggles.size(), 2u);
    EXPECT_EQ(panel.getComponentsInChildren<engine::Slider>().size(), 1u);
    EXPECT_EQ(panel.getComponentsInChildren<engine::Button>().size(), 4u);
    const engine::ToggleGroup* group = panel.getComponent<engine::ToggleGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(toggles[0]->group.get(), group);
    EXPECT_EQ(toggles[1]->group.get(), group);
    EXPECT_EQ(labels[1]->text, "English");
    EXPECT_EQ(labels[2]->text, "Français");
    EXPECT_EQ(labels[5]->text, "0") << "no level finished yet";

    tapElement(fixture, "Panel/Debug");
    fixture.seconds(sceneChangeSeconds);
    // The tool buttons are looked up by path and exist only in the debug scene, so carrying on
    // from another scene would make no sense.
    ASSERT_EQ(fixture.world.activeSceneName(), "DebugScene");
    ASSERT_NE(fixture.world.findComponents<sixrealms::TestScript>().size(), 0u);

    tapElement(fixture, "Tools/SetCurrentLevel");
    // 51 is 50 + 1: the first region's fifty levels are finished and the first level of the second
    // is the frontier.
    EXPECT_EQ(storedFrontier(fixture), 51);
    tapElement(fixture, "Tools/SetCurrentLevelMax");
    // 301 is 6 x 50 + 1, one past the last level of the sixth region, which is how a finished game
    // is stored.
    EXPECT_EQ(storedFrontier(fixture), 301);

    tapElement(fixture, "Interface/GoBack");
    fixture.seconds(sceneChangeSeconds);
    ASSERT_EQ(fixture.world.activeSceneName(), LP::parametersVillageSceneName);
    fixture.frames(1);
    // The panel shows finished levels, one fewer than the stored frontier: 301 gives "300".
    // Reading it after the way back shows that the settings scene picks up the progress the tools
    // wrote.
    EXPECT_EQ(fixture.object("Panel/LevelsCount").getComponent<engine::Text>()->text, "300");
}

}  // namespace
}  // namespace sixrealmstest
