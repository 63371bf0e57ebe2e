// EnemyFollowingControllerTest.cpp: the following enemy: one move per hero step, its forward check, its turn
// rule with enemy walls, magnets and railways, the demon's death, and the steps it hears in follower levels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/Enemies/EnemyFollowingController.hpp"
#include "Scripts/Extensions/ITogglePlatform.hpp"
#include "Scripts/Scenes/MovementManager.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/scene/World.hpp"
#include "tests/Scripts/Player/HeroBoard.hpp"

namespace enemytest {
namespace {

using engine::Vector2;
using herotest::Board;
using herotest::HeroBoard;
using sixrealms::EnemyFollowingController;
using sixrealms::EnemyState;
using sixrealms::MoveEventArgs;

/// 'D' a demon and 'V' a devil heading right, 'M' a magnet enemy (no stick in the level, so it stands still),
/// 'W' an enemy wall, 's' a direction sign pointing right, 'k' a stand-in for a skeleton's death touch, 'p' a death touch of some other piece,
/// 'r' a railway authored without directions, 'l' a railway whose first direction is left.
const std::string legend = R"("D": {"prefab": "prefabs/EnemyFollowing.json", "parent": "Enemies"},
    "V": {"prefab": "prefabs/EnemyFollowing.json", "parent": "Enemies",
          "components": {"EnemyFollowingController": {"FollowingType": "Devil"}}},
    "M": {"prefab": "prefabs/EnemyMagnet.json", "parent": "Enemies"},
    "W": {"components": {"EnemyWallController": {}}},
    "k": {"name": "EnemyWaitingStandIn", "children": [{"name": "Deathtouch", "layer": "Deathtouch",
          "components": {"BoxCollider": {"size": [0.8, 0.8], "offset": [0.5, 0.5], "isTrigger": true}}}]},
    "p": {"name": "Spikes", "children": [{"name": "Deathtouch", "layer": "Deathtouch",
          "components": {"BoxCollider": {"size": [0.8, 0.8], "offset": [0.5, 0.5], "isTrigger": true}}}]},
    "s": {"prefab": "prefabs/DirectionSign.json", "parent": "Items"},
    "r": {"name": "Rail", "parent": "Items", "components": {"RailwayController": {"Autorizations": []}}},
    "l": {"name": "Rail", "parent": "Items", "components": {"RailwayController": {"Autorizations": [[-1, 0], [1, 0]]}}})";

/// A sliding bridge as the enemies see it: only its object's position counts.
class StandInPlatform : public engine::Component, public sixrealms::ITogglePlatform {};

/// The hero walks its own corridor on the top row; the enemies keep to the rows below, walled off from it.
struct FollowingBoard : HeroBoard {
    ::testing::AssertionResult loadEnemies(std::vector<std::string> enemyRows, const std::string& objects = "") {
        // Stacks a three-row corridor for the hero on top of the enemy rows. The bottom row is y =
        // 0, so with two enemy rows the first of them is y = 1 and the hero starts at (1, 3); each
        // further enemy row lifts the hero by one.
        Board board;
        // There must be at least one enemy row, three or more characters wide: the subtraction of
        // 3 below is unsigned and would wrap. The width is read before the loop moves the strings
        // out. A width of 9 gives "#H", six floor tiles and "#".
        const std::size_t width = enemyRows.front().size();
        board.rows = {std::string(width, '#'), "#H" + std::string(width - 3, '.') + "#", std::string(width, '#')};
        for (std::string& row : enemyRows) board.rows.push_back(std::move(row));
        board.legend = legend;
        board.objects = objects;
        // The legend parents the enemies to "Enemies", and enemy() finds that parent by its tag,
        // so both the name and the tag are needed.
        board.mapParents = R"([{"name": "Enemies", "tag": "Enemies"}])";
        return loadAndWait(board);
    }
    // Searches below the object tagged "Enemies", so the board must hold a 'D' or a 'V', and the
    // enemy is found only while it is still parented there. A test that reparents it has to take
    // its reference first.
    EnemyFollowingController& enemy() {
        return *fixture.world.findWithTag("Enemies")->getComponentInChildren<EnemyFollowingController>();
    }
    Vector2 enemyPosition() { return enemy().gameObject().position().xy(); }
    /// One hero step right (the hero's corridor is long enough for the test's steps), and the enemy's answer.
    void heroStep() {
        swipe(Vector2::right());
        settle();
    }
};

// Both enemies start at x = 1. The demon goes to 2 and then 3, the devil to 3 and then 5, so
// neither comes near the wall at x = 8 within two steps.
TEST(EnemyFollowingControllerTest, EachHeroStepMovesTheEnemyByTheTilesOfItsType) {
    struct Case {
        const char* row;
        int tiles;
    };
    for (const Case c : {Case{"#D......#", 1}, Case{"#V......#", 2}}) {
        FollowingBoard board;
        ASSERT_TRUE(board.loadEnemies({c.row, "#########"}));
        EXPECT_EQ(board.enemy().followingTypeStep(), c.tiles);
        board.heroStep();
        EXPECT_EQ(board.enemyPosition(), Vector2(1.0f + c.tiles, 1.0f)) << c.row;
        board.heroStep();
        EXPECT_EQ(board.enemyPosition(), Vector2(1.0f + 2 * c.tiles, 1.0f)) << c.row;
    }
}

// Raises StartMove on the hero directly instead of swiping, which lets two steps arrive closer
// together than the hero could walk them.
TEST(EnemyFollowingControllerTest, AHeroStepThatComesWhileTheEnemyStillMovesGivesItNoMove) {
    FollowingBoard board;
    ASSERT_TRUE(board.loadEnemies({"#D......#", "#########"}));
    // Matches a real step of the hero on this board: with two enemy rows its corridor is y = 3,
    // and it goes from x = 1 to x = 2.
    const MoveEventArgs step(Vector2::right(), {1.0f, 3.0f}, {2.0f, 3.0f}, false, std::nullopt);
    board.hero().StartMove.raise(&board.hero(), step);
    // Two frames leave the enemy in the middle of its move, so the second event has to be dropped,
    // not queued: after settling it stands at x = 2, not 3.
    board.fixture.frames(2);
    board.hero().StartMove.raise(&board.hero(), step);
    board.settle();
    EXPECT_EQ(board.enemyPosition(), Vector2(2.0f, 1.0f));
    board.hero().StartMove.raise(&board.hero(), step);
    board.settle();
    EXPECT_EQ(board.enemyPosition(), Vector2(3.0f, 1.0f)) << "once it stands, the next step moves it again";
}

// The devil starts at x = 6 with one free tile at 7 and the wall at 8. The first step takes it two
// tiles, into the wall; in the second it is put back to 7 and then moves two left, to 5.
TEST(EnemyFollowingControllerTest, ADevilWithOneFreeTileStillMovesTwoAndIsSetBackByTheWallItEntered) {
    FollowingBoard board;
    ASSERT_TRUE(board.loadEnemies({"#.....V.#", "#########"}));
    board.heroStep();
    EXPECT_EQ(board.enemyPosition(), Vector2(8.0f, 1.0f)) << "the forward check asks for one free tile only";
    board.heroStep();
    // The wall it stands in sends it back a tile; turned round there, it moves two tiles left.
    EXPECT_EQ(board.enemyPosition(), Vector2(5.0f, 1.0f));
    EXPECT_EQ(board.enemy().CurrentDirection, Vector2::left());
}

// The demon at x = 6 has walls ahead, above (the underside of the hero's corridor) and below, so
// back is the one way open. Turning costs no step: it is at x = 5 after a single hero step.
TEST(EnemyFollowingControllerTest, ADeadEndTurnsTheEnemyAndItMovesBackInTheSameStep) {
    FollowingBoard board;
    ASSERT_TRUE(board.loadEnemies({"#.....D#", "########"}));
    board.heroStep();
    EXPECT_EQ(board.enemyPosition(), Vector2(5.0f, 1.0f));
    EXPECT_TRUE(board.enemy().sprite()->flipX) << "it faces left at once";
}

// The demon stands at (2, 3), heading right into a wall. 'W' carries no box collider in the
// legend, so the side it lies on stays open to the probes and the enemy wall acts as a hint: the
// enemy goes to the opposite side. The last two cases show that the hint counts only from the tile
// next to the enemy.
TEST(EnemyFollowingControllerTest, WithBothSidesOpenAnEnemyWallAboveOrBelowPicksTheWay) {
    struct Case {
        const char* name;
        const char* above;
        const char* below;
        const char* elsewhere;
        Vector2 end;
    };
    const Case cases[] = {
        {"an enemy wall above: down", "##W####", "##.####", "#######", {2.0f, 2.0f}},
        {"an enemy wall below: up", "##.####", "##W####", "#######", {2.0f, 4.0f}},
        {"no enemy walls in the level: back", "##.####", "##.####", "#######", {1.0f, 3.0f}},
        {"an enemy wall elsewhere: back", "##.####", "##.####", "#....W#", {1.0f, 3.0f}},
    };
    for (const Case& c : cases) {
        FollowingBoard board;
        ASSERT_TRUE(board.loadEnemies({c.above, "#.D####", c.below, c.elsewhere, "#######"}));
        board.heroStep();
        EXPECT_EQ(board.enemyPosition(), c.end) << c.name;
    }
}

// The same choice turned by a quarter: the demon at (2, 2) heads up into the wall row at y = 3,
// with left and right open. The sign lies on the tile below, (2, 1), and points right, so it sends
// the enemy to (3, 2) where it would otherwise go back down.
TEST(EnemyFollowingControllerTest, AVerticalEnemyWithBothSidesOpenTakesAnEnemyWallsHintThenASignsDirection) {
    struct Case {
        const char* name;
        const char* row;
        const char* below;
        Vector2 end;
        Vector2 heading;
    };
    const Case cases[] = {
        {"an enemy wall right: left", "#.DW###", "##.####", {1.0f, 2.0f}, Vector2::left()},
        {"an enemy wall left: right", "#WD.###", "##.####", {3.0f, 2.0f}, Vector2::right()},
        {"a sign below: its direction", "#.D.###", "##s####", {3.0f, 2.0f}, Vector2::right()},
        {"nothing: back the way it came", "#.D.###", "##.####", {2.0f, 1.0f}, Vector2::down()},
    };
    // Sets the heading on the enemy the map places. The legend gives 'D' no name of its own, so
    // the path uses the name EnemyFollowing.
    const std::string upwards =
        R"({"path": "Enemies/EnemyFollowing", "components": {"EnemyFollowingController": {"CurrentDirection": [0, 1]}}})";
    for (const Case& c : cases) {
        FollowingBoard board;
        ASSERT_TRUE(board.loadEnemies({"#######", c.row, c.below, "#######"}, upwards));
        board.heroStep();
        EXPECT_EQ(board.enemyPosition(), c.end) << c.name;
        EXPECT_EQ(board.enemy().CurrentDirection, c.heading) << c.name;
    }
}

// The bridge closes a side by its position alone, even far away or inside a wall. In the first
// case the demon is at (6, 2) and the bridge at (1, 3), on the row above but five columns off. In
// the last the demon is at (6, 1) and the bridge at x = 1, which is 6 - 5, four rows higher.
TEST(EnemyFollowingControllerTest, ABridgeOnTheRowAboveOrFiveTilesLeftClosesThatSide) {
    // The scenes below name this component as text, so it has to be registered before the first of
    // them loads.
    engine::Registry::global().add<StandInPlatform>("StandInPlatform");
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::string objects;
        Vector2 end;
    };
    // Used by the last case only; the other two keep the prefab's heading to the right.
    const std::string upwards =
        R"({"path": "Enemies/EnemyFollowing", "components": {"EnemyFollowingController": {"CurrentDirection": [0, 1]}}})";
    const Case cases[] = {
        // Heading right into a wall with the rows above and below open and no enemy walls, it turns back; a
        // bridge anywhere on the row above shuts the way up, and down is the one left.
        {"a bridge on the row above: down", {"#########", "######.##", "#####.D##", "######.##", "#########"},
         R"({"path": "Items", "children": [{"name": "Bridge", "position": [1, 3], "components": {"StandInPlatform": {}}}]})",
         {6.0f, 1.0f}},
        {"no bridge: back the way it came", {"#########", "######.##", "#####.D##", "######.##", "#########"}, "",
         {5.0f, 2.0f}},
        // Heading up into a wall with both sides open, it would turn back; a bridge five tiles to the left (on
        // any row) shuts the left, and it goes right.
        {"a bridge five tiles left: right", {"#########", "#########", "#####.D.#", "#########"},
         upwards + R"(, {"path": "Items", "children": [{"name": "Bridge", "position": [1, 5], "components": {"StandInPlatform": {}}}]})",
         {7.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        FollowingBoard board;
        ASSERT_TRUE(board.loadEnemies(c.rows, c.objects)) << c.name;
        board.heroStep();
        EXPECT_EQ(board.enemyPosition(), c.end) << c.name;
    }
}

// An enemy counts as carried while its parent is listed as a platform in motion, so the test needs
// both the reparenting and the list entry.
TEST(EnemyFollowingControllerTest, AnEnemyOnAMovingBridgeTakesNoStep) {
    FollowingBoard board;
    ASSERT_TRUE(board.loadEnemies({"#D......#", "#########"}, R"({"name": "Bridge", "position": [1, 1]})"));
    engine::GameObject& bridge = board.fixture.object("Bridge");
    // Taken before the reparenting: once the enemy hangs below the bridge, enemy() no longer finds
    // it under "Enemies". For the same reason the checks read the position from this reference and
    // not through enemyPosition().
    EnemyFollowingController& enemy = board.enemy();
    enemy.gameObject().setParent(&bridge);
    sixrealms::MovementManager::Instance->addPlatformInMotion(bridge);
    board.heroStep();
    EXPECT_EQ(enemy.position(), Vector2(1.0f, 1.0f));
    // The enemy stays a child of the bridge; removing the list entry alone is enough to let it
    // move again.
    sixrealms::MovementManager::Instance->removePlatformInMotion(bridge);
    board.heroStep();
    EXPECT_EQ(enemy.position(), Vector2(2.0f, 1.0f)) << "once the bridge stops it answers the next step";
}

// The demon is at x = 2 in both rows. A magnet at x = 5 is three tiles ahead and turns it back to
// 1; one at x = 6 is four ahead, and it goes on to 3.
TEST(EnemyFollowingControllerTest, AMagnetThreeTilesAheadShutsTheWayAndFourTilesAheadDoesNot) {
    struct Case {
        const char* row;
        Vector2 end;
    };
    for (const Case c : {Case{"#.D..M...#", {1.0f, 1.0f}}, Case{"#.D...M..#", {3.0f, 1.0f}}}) {
        FollowingBoard board;
        ASSERT_TRUE(board.loadEnemies({c.row, "##########"}));
        board.heroStep();
        EXPECT_EQ(board.enemyPosition(), c.end) << c.row;
    }
}

// The railway at x = 3 lists left first and right second. The enemy heading right is still turned
// back to x = 1, so it is the first direction that decides.
TEST(EnemyFollowingControllerTest, ARailwayAheadThatRunsAgainstTheEnemyShutsTheWay) {
    FollowingBoard board;
    ASSERT_TRUE(board.loadEnemies({"#.Dl....#", "#########"}));
    board.heroStep();
    EXPECT_EQ(board.enemyPosition(), Vector2(1.0f, 1.0f));
}

// An empty direction list is not treated as a closed way: the tile behind at x = 1 is free, yet
// the enemy does not turn to it. Two hero steps are made so that the single log line proves the
// message is not repeated.
TEST(EnemyFollowingControllerTest, ARailwayAheadWithoutDirectionsKeepsTheEnemyInPlaceAndIsLoggedOnce) {
    FollowingBoard board;
    ASSERT_TRUE(board.loadEnemies({"#.Dr....#", "#########"}));
    board.heroStep();
    board.heroStep();
    EXPECT_EQ(board.enemyPosition(), Vector2(2.0f, 1.0f));
    EXPECT_FALSE(board.enemy().isMovingAnimationStarted()) << "the next step may try again";
    std::size_t lines = 0;
    for (const auto& line : board.fixture.log.lines()) {
        if (line.text.find("railway ahead has no Autorizations") != std::string::npos) ++lines;
    }
    EXPECT_EQ(lines, 1u);
}

TEST(EnemyFollowingControllerTest, OnlyADemonDiesOfASkeletonsDeathTouch) {
    struct Case {
        const char* row;
        bool dies;
    };
    for (const Case c : {Case{"#.Dk...#", true}, Case{"#.Vk...#", false}, Case{"#.Dp...#", false}}) {
        FollowingBoard board;
        ASSERT_TRUE(board.loadEnemies({c.row, "########"}));
        board.heroStep();
        EXPECT_EQ(board.enemy().state() == EnemyState::Dead, c.dies) << c.row;
        // What follows describes a dead demon, so the two surviving cases end here.
        if (!c.dies) continue;
        EXPECT_EQ(board.enemy().animation()->triggerCount("IsHitted"), 1);
        EXPECT_FALSE(board.enemy().getComponent<engine::BoxCollider>()->enabled());
        // Child 1 is the enemy's own death-touch box, separate from the root's box checked just
        // before; both have to be off.
        EXPECT_FALSE(board.enemy().gameObject().child(1)->getComponent<engine::BoxCollider>()->enabled())
            << "it no longer kills";
        const Vector2 where = board.enemyPosition();
        board.heroStep();
        EXPECT_EQ(board.enemyPosition(), where) << "a dead demon ignores the hero's steps";
        // Runs a little past the one-second delay, so the check does not hang on the exact frame
        // at which the animation stops.
        board.fixture.seconds(1.1);
        EXPECT_FALSE(board.enemy().animation()->enabled()) << "its animation stops a second after the hit";
    }
}

// With a follower the enemy has to answer StartFollow, since StartMove is not raised at all;
// listening to StartMove alone would leave it at x = 1.
TEST(EnemyFollowingControllerTest, InAFollowerLevelTheEnemyMovesOnTheStepsTheHeroLeadsTheFollowerWith) {
    FollowingBoard board;
    // The second entry links the follower to the hero's controller; the follower object by itself
    // would not be connected to the hero.
    const std::string follower = R"({"name": "Follower", "components": {"FollowerController": {}}},
        {"path": "Player", "components": {"PlayerController": {"followerController": "@Follower"}}})";
    ASSERT_TRUE(board.loadEnemies({"#D......#", "#########"}, follower));
    // The swipe is done by hand here, without heroStep(), so that the events can be counted after
    // one physics step, before the release and the settling.
    board.pressAndDrag(Vector2::right());
    board.fixture.physicsStep();
    EXPECT_EQ(board.eventsNamed("StartMove").size(), 0u) << "with a follower the hero raises StartFollow only";
    EXPECT_EQ(board.eventsNamed("StartFollow").size(), 1u);
    board.release();
    board.settle();
    EXPECT_EQ(board.enemyPosition(), Vector2(2.0f, 1.0f));
    EXPECT_FALSE(board.enemy().isRunning()) << "the hero's stop (EndMove) sends it back to its rest look";
    EXPECT_EQ(board.enemy().animation()->triggerCount("IsWaiting"), 1);
}

}  // namespace
}  // namespace enemytest
