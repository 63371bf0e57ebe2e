// LevelScenesTest.cpp: the shipped forest levels move the hero as their lessons say, and a death tile restarts one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/Scenes/MovementManager.hpp"
#include "tests/Scripts/Player/HeroBoard.hpp"

namespace herotest {
namespace {

using engine::Vector2;
using sixrealms::PlayerState;

/// Each level teaches one move; a few swipes from its start show the move happening on the shipped layout.
TEST(LevelScenesTest, EachForestLevelsLessonMovesTheHeroAsDrawn) {
    // Swipes are counted from the level's own start tile, and end is an absolute board position.
    // One swipe can cover more than one tile, since a side-step or a jumper adds a step, so the
    // number of swipes does not give the distance.
    struct Case {
        const char* lesson;
        const char* scene;
        std::vector<Vector2> swipes;
        Vector2 end;
        bool facingLeft;
    };
    const Vector2 right = Vector2::right();
    const Vector2 left = Vector2::left();
    const Vector2 up = Vector2::up();
    const Vector2 down = Vector2::down();
    const Case cases[] = {
        {"a swipe walks one tile, up the first corridor", "LevelForest_01_Scene", {up, up}, {-3.0f, 0.0f}, false},
        {"a wall ahead is passed by a side-step up and on", "LevelForest_02_Scene", {right, right, right},
         {-1.0f, 0.0f}, false},
        {"the next wall is passed on the lower side", "LevelForest_02_Scene", {right, right, right, right, right},
         {1.0f, -1.0f}, false},
        {"a jumper carries the hero one tile further", "LevelForest_03_Scene", {right, right}, {0.0f, 1.0f}, false},
        {"a hero wall spends the turn on the spot, with no side-step", "LevelForest_05_Scene",
         {right, right, right}, {-1.0f, 0.0f}, false},
        {"walking back turns the hero to the left", "LevelForest_05_Scene", {right, right, right, left},
         {-2.0f, 0.0f}, true},
        {"a jumper throws the hero onto a hero wall's tile", "LevelForest_05_Scene",
         {down, down, right, right}, {0.0f, -2.0f}, false},
    };
    // A fresh board for each case puts the hero back on the level's start tile, so cases that
    // share a scene cannot inherit each other's position or facing.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + ": " + c.lesson);
        HeroBoard board;
        ASSERT_TRUE(board.fixture.load(c.scene));
        board.fixture.seconds(HeroBoard::loadingTime);
        ASSERT_EQ(board.hero().State, PlayerState::Avaiable);
        for (const Vector2 direction : c.swipes) {
            board.swipe(direction);
            // The move has to end before the next swipe is given. In LevelForest_05_Scene three
            // swipes right end at (-1, 0), and only from there does the fourth, to the left, end
            // at (-2, 0) with the sprite flipped.
            board.settle();
        }
        EXPECT_EQ(board.heroPosition(), c.end);
        EXPECT_EQ(board.hero().State, PlayerState::Avaiable);
        EXPECT_EQ(board.heroSprite().flipX, c.facingLeft);
    }
}

TEST(LevelScenesTest, TheDeathTileLevelRestartsWhenTheHeroStepsOnOne) {
    HeroBoard board;
    ASSERT_TRUE(board.fixture.load("LevelForest_04_Scene"));
    board.subscribeToHero();
    board.fixture.seconds(HeroBoard::loadingTime);
    ASSERT_EQ(board.hero().State, PlayerState::Avaiable);
    const Vector2 start = board.heroPosition();
    EXPECT_EQ(start, Vector2(-4.0f, 0.0f));

    board.swipe(Vector2::right());
    board.settle();
    board.swipe(Vector2::right());
    board.settle();
    EXPECT_EQ(board.heroPosition(), Vector2(-2.0f, 0.0f));
    // The handle is taken before the fatal step because the restart destroys this hero. Afterwards
    // the handle tests false, while board.hero() finds the one of the reloaded level.
    const engine::Ref<sixrealms::PlayerController> hero(board.hero());
    board.swipe(Vector2::right());  // onto the red tile
    board.settle();
    EXPECT_EQ(hero->State, PlayerState::Dead);

    // The wait is long enough for the restart to have happened but short enough that the new hero
    // is still Loading, which is checked below.
    board.fixture.seconds(1.5);
    EXPECT_FALSE(hero);
    EXPECT_EQ(board.fixture.world.activeSceneName(), "LevelForest_04_Scene");
    EXPECT_EQ(board.heroPosition(), start);
    EXPECT_EQ(board.hero().State, PlayerState::Loading);
    // Exactly one manager shows that the reload replaced the old scene's objects and did not add a
    // second set beside them.
    EXPECT_EQ(board.fixture.world.findComponents<sixrealms::MovementManager>().size(), 1u);
}

}  // namespace
}  // namespace herotest
