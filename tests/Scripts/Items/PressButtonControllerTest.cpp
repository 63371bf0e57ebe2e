// PressButtonControllerTest.cpp: who presses a press button, its single press and its sinking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/Items/PressButtonController.hpp"
#include "tests/Scripts/Enemies/RoyalBoard.hpp"

namespace royaltest {
namespace {

using engine::Vector2;
using herotest::HeroBoard;
using sixrealms::PressButtonController;

class ButtonBoard {
public:
    ButtonBoard() {
        loaded = hero.loadAndWait({.rows = {"#####", "#Hb.#", "#####"}, .legend = royalLegend()});
        if (!loaded) return;
        button = &hero.fixture.component<PressButtonController>("PressButton");
        button->Pressed.subscribe([this] { ++presses; });
    }
    /// A collider of that name entering the button's trigger.
    void enter(const std::string& name) {
        engine::GameObject& piece = hero.fixture.world.createObject(name);
        button->onTriggerEnter(piece.addComponent<engine::BoxCollider>());
    }

    HeroBoard hero;
    ::testing::AssertionResult loaded = ::testing::AssertionFailure();
    engine::Ref<PressButtonController> button;
    int presses = 0;
};

TEST(PressButtonControllerTest, OnlyTheHeroRoyalsAndWaitingOrMagnetEnemiesPressIt) {
    struct Case {
        const char* name;
        bool presses;
    };
    for (const Case& c : std::vector<Case>{{"Player", true}, {"Queen", true}, {"King", true}, {"King2", true},
                                           {"EnemyWaiting3", true}, {"EnemyMagnet", true}, {"Thief", false},
                                           {"Dog1", false}, {"Sword", false}, {"EnemyRunning1", false},
                                           {"EnemyPairingMain", false}, {"Queen2", false}, {"Player2", false}}) {
        SCOPED_TRACE(c.name);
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
    const engine::SpriteRenderer& sprite = *board.button->gameObject().getComponent<engine::SpriteRenderer>();
    EXPECT_EQ(sprite.sprite, "dungeon_toggle_minibutton_up_4") << "the event comes before the button shows it";
    board.hero.fixture.seconds(0.21);
    EXPECT_EQ(sprite.sprite, "dungeon_toggle_minibutton_down_4");
    board.hero.fixture.seconds(0.12);
    EXPECT_FALSE(board.button) << "gone 0.3 s after the press";
    EXPECT_EQ(board.presses, 1);
}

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
