// PressButtonControllerTest.cpp: who presses a press button, its single press and its sinking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/Items/PressButtonController.hpp"
#include "Scripts/Scenes/LevelProgressionX.hpp"
#include "engine/ui/Text.hpp"
#include "tests/Scripts/Enemies/RoyalBoard.hpp"

namespace royaltest {
namespace {

using engine::Vector2;
using herotest::HeroBoard;
using sixrealms::PressButtonController;

// Checks what may press a press button, that it reacts once, and how it sinks and disappears.
// ButtonBoard loads a hero with the button one tile to the right and counts the Pressed events;
// cases either hand a named collider straight to the trigger or let the hero walk onto it. The
// last case loads a whole level scene and follows a king's press through the saved progress and
// the closing dialog to the change of scene.
class ButtonBoard {
public:
    ButtonBoard() {
        // A constructor cannot use the ASSERT macros, so the result is kept in `loaded`. After a
        // failed load `button` stays empty, so a case has to assert `loaded` before it touches
        // anything else.
        loaded = hero.loadAndWait({.rows = {"#####", "#Hb.#", "#####"}, .legend = royalLegend()});
        if (!loaded) return;
        button = &hero.fixture.component<PressButtonController>("PressButton");
        // The handler holds `this`, so a board has to stay where it was built; a copy's presses
        // would be counted in the original.
        button->Pressed.subscribe([this] { ++presses; });
    }
    /// A collider of that name entering the button's trigger.
    void enter(const std::string& name) {
        // The piece is a bare object with a name and a collider, and the trigger is called
        // directly, so neither walking nor physics plays a part in the answer.
        engine::GameObject& piece = hero.fixture.world.createObject(name);
        button->onTriggerEnter(piece.addComponent<engine::BoxCollider>());
    }

    HeroBoard hero;
    ::testing::AssertionResult loaded = ::testing::AssertionFailure();
    // A Ref and not a plain pointer, because the button destroys itself after a press and the
    // cases test this for false afterwards.
    engine::Ref<PressButtonController> button;
    int presses = 0;
};

TEST(PressButtonControllerTest, OnlyTheHeroRoyalsAndWaitingOrMagnetEnemiesPressIt) {
    struct Case {
        const char* name;
        bool presses;
    };
    // The refused names mark the limits: a trailing digit is accepted after King and EnemyWaiting
    // but not after Queen or Player, and other kinds of enemy do not count.
    for (const Case& c : std::vector<Case>{{"Player", true}, {"Queen", true}, {"King", true}, {"King2", true},
                                           {"EnemyWaiting3", true}, {"EnemyMagnet", true}, {"Thief", false},
                                           {"Dog1", false}, {"Sword", false}, {"EnemyRunning1", false},
                                           {"EnemyPairingMain", false}, {"Queen2", false}, {"Player2", false}}) {
        SCOPED_TRACE(c.name);
        // A button can be pressed once, so every name needs a new board.
        ButtonBoard board;
        ASSERT_TRUE(board.loaded);
        board.enter(c.name);
        EXPECT_EQ(board.presses, c.presses ? 1 : 0);
        EXPECT_EQ(board.button->isPressed(), c.presses);
    }
}

TEST(PressButtonControllerTest, TwoPiecesInOneStepPressItOnceAndItSinksAndGoes) {
    ButtonBoard board;
    ASSERT_TRUE(board.loaded);
    EXPECT_EQ(board.button->gameObject().getComponent<engine::SpriteRenderer>()->sprite,
              "dungeon_toggle_minibutton_up_4");
    board.enter("King");
    board.enter("Player");
    EXPECT_EQ(board.presses, 1) << "raised at once, and once";
    // This reference ends with the button, so the sprite is not read again after the second wait.
    const engine::SpriteRenderer& sprite = *board.button->gameObject().getComponent<engine::SpriteRenderer>();
    EXPECT_EQ(sprite.sprite, "dungeon_toggle_minibutton_up_4") << "the event comes before the button shows it";
    // 0.21 s falls inside the 0.3 s life of a pressed button: it shows the lowered sprite but
    // still exists. The next 0.12 s bring the total to 0.33 s, past its end.
    board.hero.fixture.seconds(0.21);
    EXPECT_EQ(sprite.sprite, "dungeon_toggle_minibutton_down_4");
    board.hero.fixture.seconds(0.12);
    EXPECT_FALSE(board.button) << "gone 0.3 s after the press";
    EXPECT_EQ(board.presses, 1);
}

// Covers the way in that enter() skips: a real step from x = 1 to the button at x = 2 has to reach
// the trigger through the scene itself.
TEST(PressButtonControllerTest, TheHeroWalkingOntoTheButtonPressesIt) {
    ButtonBoard board;
    ASSERT_TRUE(board.loaded);
    board.hero.swipe(Vector2::right());
    board.hero.settle();
    EXPECT_EQ(board.presses, 1);
    EXPECT_FALSE(board.button);
}

}  // namespace
}  // namespace royaltest

namespace royaltest {
namespace {

/// Level 50 of the Dungeon is not built yet; this scene stands in for it: its character ends the game when the
/// press button is pressed, here by the king replaying the hero's step onto it.
constexpr const char* lastLevelJson = R"({"scene": "LevelDungeon_50_Scene",
    "include": ["prefabs/Managers.json", "prefabs/MainCamera.json", "prefabs/Gamepad.json", "prefabs/InterfaceLevel.json"],
    "map": {"origin": [0, 2], "rows": ["######", "#Zb.C#", "######"], "legend": {
        "#": "prefabs/DungeonWall.json", ".": "prefabs/DungeonFloor.json",
        "Z": [{"prefab": "prefabs/Player.json", "name": "Player"},
              {"prefab": "prefabs/King.json", "name": "King", "components": {"KingController": {"fullDirectionsCount": 2}}}],
        "b": {"prefab": "prefabs/PressButton.json", "name": "PressButton"},
        "C": {"prefab": "prefabs/Character.json", "name": "Richard", "position": [0.5, 0.5]}}},
    "objects": [
        {"path": "Player", "components": {"PlayerController": {"interfaceAnimator": "@Interface"}}},
        {"path": "Richard", "components": {"CharacterController": {"Region": "Dungeon", "Character": "richard",
            "interfaceAnimator": "@Interface", "DialogLocalizationTable": "DungeonTable",
            "DialogLocalizationKey": "DUNGEON_DIALOG", "DialogLocalizationKeyWithMapID": true,
            "DialogPressButtonScene": true, "DialogPressButtonController": "@PressButton"}}}]})";

TEST(PressButtonEndingTest, AKingPressingTheLastLevelsButtonGivesTheFinalLineAndEndsTheGameInTheVillage) {
    testsupport::SceneFixture fixture(testsupport::SceneFixture::Assets::Shipped);
    const std::int64_t last = sixrealms::LevelProgressionX::globalLevel(sixrealms::Region::Dungeon, 50);
    // Stored before the scene loads, so the level starts as the player's current one and the press
    // can raise it by one.
    fixture.preferences().setInt(sixrealms::LevelProgressionX::currentLevelKey, static_cast<int>(last));
    ASSERT_TRUE(fixture.loadScene(lastLevelJson));
    sixrealms::KingController& king = fixture.component<sixrealms::KingController>("King");
    // One step right takes the king from the tile he shares with the hero onto the button; the two
    // entries match the fullDirectionsCount of 2 in the scene.
    king.Directions = {Vector2::right(), Vector2::zero()};
    // Belongs to the level scene, so it is read for the last time before the village is loaded.
    engine::Text& line = fixture.component<engine::Text>("Richard/DialogText");
    EXPECT_TRUE(line.text.empty());

    ASSERT_TRUE(runUntil(fixture, [&] { return !fixture.find("PressButton"); }, 2.0));
    // Checked as soon as the button is gone: progress is saved before the line is shown and before
    // the scene changes.
    EXPECT_EQ(fixture.preferences().getInt(sixrealms::LevelProgressionX::currentLevelKey, 0), last + 1);
    fixture.seconds(1.2);
    EXPECT_EQ(line.text, "Long live the king!\nThe realms are free.");
    EXPECT_EQ(fixture.world.activeSceneName(), "LevelDungeon_50_Scene");
    fixture.seconds(4.0);
    EXPECT_EQ(fixture.world.activeSceneName(), "VillageScene");
}

}  // namespace
}  // namespace royaltest
