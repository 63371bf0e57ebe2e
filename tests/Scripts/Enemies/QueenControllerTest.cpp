// QueenControllerTest.cpp: once saved the queen records for good and walks the hero's path a steady 32 actions
// behind; only a death touch stops her.
#include <gtest/gtest.h>

#include "tests/Scripts/Enemies/RoyalBoard.hpp"

namespace royaltest {
namespace {

using engine::Vector2;
using herotest::HeroBoard;
using sixrealms::KingState;
using sixrealms::QueenController;

bool walking(const QueenController& queen) { return queen.State == KingState::Move || queen.State == KingState::Locked; }

TEST(QueenControllerTest, TheQueenKeepsPaceWithTheHerosPausesAndResumesWhenTheListRefills) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait({.rows = {"#######", "#HQ...#", "#######"}, .legend = royalLegend()}));
    QueenController& queen = board.fixture.component<QueenController>("Queen");
    board.swipe(Vector2::right());
    ASSERT_TRUE(runUntil(board.fixture, [&] { return walking(queen); }));
    EXPECT_TRUE(queen.IsSaving) << "she goes on recording";
    EXPECT_EQ(queen.Sprite->alpha, 1.0f);

    // The hero standing still adds a pause every ~160 ms while she spends one every 0.15 s and a frame: her
    // list neither runs dry nor runs away.
    for (int i = 0; i < 30; ++i) {
        board.fixture.seconds(0.1);
        ASSERT_TRUE(walking(queen));
        ASSERT_GE(queen.Directions.size(), 28u);
        ASSERT_LE(queen.Directions.size(), 40u);
    }

    // A dog tunnel holding the hero (Waiting) stops its records: her list runs dry and she stands in Move ...
    int actions = 0;
    queen.StartMove.subscribe([&actions](engine::Object*, const sixrealms::MoveEventArgs&) { ++actions; });
    board.hero().State = sixrealms::PlayerState::Waiting;
    ASSERT_TRUE(runUntil(board.fixture, [&] { return queen.Directions.empty(); }));
    board.fixture.seconds(0.5);
    EXPECT_EQ(queen.State, KingState::Move);
    const int before = actions;
    // ... and goes on with the next entry the hero appends.
    board.hero().State = sixrealms::PlayerState::Avaiable;
    board.fixture.seconds(0.4);
    EXPECT_GT(actions, before);
}

TEST(QueenControllerTest, HerDeathClearsTheListStopsTheRecordingAndASecondSaveStartsAfresh) {
    HeroBoard board;
    ASSERT_TRUE(board.load({.rows = {"######", "#Ye..#", "######"}, .legend = royalLegend(3)}));
    QueenController& queen = board.fixture.component<QueenController>("Queen");
    queen.Directions = {Vector2::right(), Vector2::zero(), Vector2::zero()};
    ASSERT_TRUE(runUntil(board.fixture, [&] { return queen.State == KingState::Dead; }));
    ASSERT_TRUE(runUntil(board.fixture, [&] { return queen.State != KingState::Dead; }, 1.6));
    EXPECT_TRUE(queen.Directions.empty());
    EXPECT_EQ(positionOf(queen), Vector2(1.0f, 1.0f));
    EXPECT_FALSE(queen.IsSaving);
    board.fixture.frames(1);
    EXPECT_EQ(queen.State, KingState::Save) << "the hero stands on her tile";
    EXPECT_TRUE(queen.IsSaving);
    EXPECT_EQ(queen.Sprite->sprite, "queen_spawn_0");
}

}  // namespace
}  // namespace royaltest
