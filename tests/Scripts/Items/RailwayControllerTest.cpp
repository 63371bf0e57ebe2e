// RailwayControllerTest.cpp: the railway tile's look, and rides over tracks laid from the shipped railway pieces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/Items/RailwayController.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "tests/Scripts/Player/HeroBoard.hpp"
#include "tests/support/SceneFixture.hpp"

namespace sixrealms {
namespace {

using engine::Vector2;
using herotest::Board;
using herotest::HeroBoard;

// Scenes written as JSON are loaded with the shipped assets, and the tests then read back what the
// railway tiles did. The looks tests compare each tile's sprite name and the number of errors
// logged. The ride tests go through HeroBoard: load a small map, swipe the hero onto a rail, let
// frames pass, then check his tile, his state, the animation triggers and the StartMove events.
// Map rows are written top first with y = 0 at the bottom, so expected positions can be read off
// the drawing.
TEST(RailwayControllerTest, EachTileShowsTheSpriteOfItsDirectionsSpeedAndPlace) {
    struct Case {
        const char* name;
        const char* prefab;
        // Pasted as it stands between the braces of the RailwayController component; an empty
        // string leaves the prefab's own values in force.
        const char* values;
        const char* shown;
    };
    const Case cases[] = {
        {"Plain", "Railway", "", "railway_normal_right_common"},
        {"SlowPiece", "RailwaySlow", "", "railway_slow_right_common"},
        {"FastEnd", "RailwayFast", R"("Directions": ["left"], "Position": "end")", "railway_fast_left_end"},
        {"SlowStart", "RailwaySlow", R"("Directions": ["down"], "Position": "start")", "railway_slow_down_start"},
        {"Unplaced", "Railway", R"("Directions": ["up"], "Position": "Undefined")", "railway_normal_up_Undefined"},
        // A crossing's name is its directions in list order; its speed and place are not drawn.
        {"Corner", "RailwayFast", R"("Directions": ["up", "right"], "Position": "end")", "railway_upright"},
        {"CornerOtherOrder", "Railway", R"("Directions": ["right", "up"])", "railway_rightup"},
        {"ThreeWays", "RailwaySlow", R"("Directions": ["left", "right", "down"])", "railway_leftrightdown"},
        {"NoPieces", "Railway", R"("Directions": [])", "authored"},
    };
    std::string children;
    // Each renderer starts with the sprite "authored", so a controller that leaves the look alone
    // can be told from one that sets it. That is what NoPieces expects from an empty direction
    // list.
    for (const Case& c : cases) {
        if (!children.empty()) children += ", ";
        // The case name becomes the object's name and later its path under Items, so names must be
        // unique within the table.
        children += std::string(R"({"name": ")") + c.name + R"(", "prefab": "prefabs/)" + c.prefab +
                    R"(.json", "components": {"SpriteRenderer": {"sprite": "authored"}, "RailwayController": {)" +
                    c.values + "}}}";
    }
    testsupport::SceneFixture fixture(testsupport::SceneFixture::Assets::Shipped);
    ASSERT_TRUE(fixture.loadScene(R"({"scene": "RailwayLooks", "include": ["prefabs/Managers.json"],
        "objects": [{"name": "Items", "tag": "Items", "children": [)" + children + "]}]}"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fixture.component<engine::SpriteRenderer>(std::string("Items/") + c.name).sprite, c.shown);
    }
    // One count covers the whole scene, so the tile with no directions must also stay silent.
    EXPECT_EQ(fixture.log.count(engine::LogLevel::Error), 0u);
}

// The sprite left behind depends on what is lacking: with a catalogue but no matching sprite the
// renderer ends up with an empty name, while without a catalogue it keeps the authored one.
TEST(RailwayControllerTest, ALookThatCannotBeShownIsReportedOnceAndABareMarkerSaysNothing) {
    struct Case {
        const char* name;
        bool withCatalogue;
        bool withRenderer;
        const char* shown;  // the renderer's sprite after creation
        const char* error;  // the one error line's telling part, or nothing
    };
    const Case cases[] = {
        {"a crossing no sprite is drawn for", true, true, "", "\"Items/Rail\" finds no sprite \"railway_upup\""},
        {"no catalogue in the scene", false, true, "authored", "\"Items/Rail\" finds no ResourcesManager"},
        {"no sprite drawer: a bare marker", true, false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::SceneFixture fixture(testsupport::SceneFixture::Assets::Shipped);
        // The trailing comma belongs to the optional text, so the components object stays valid
        // JSON when the renderer is left out.
        const std::string renderer = c.withRenderer ? R"("SpriteRenderer": {"sprite": "authored"}, )" : "";
        ASSERT_TRUE(fixture.loadScene(std::string(R"({"scene": "RailwayLooks", "include": [)") +
                                      (c.withCatalogue ? R"("prefabs/Managers.json")" : "") +
                                      R"(], "objects": [{"name": "Items", "tag": "Items", "children": [
            {"name": "Rail", "layer": "Railway", "components": {)" + renderer +
                                      R"("RailwayController": {"Directions": ["up", "up"], "Autorizations": [[0, 1]]}}}]}]})"));
        // Extra frames after creation would push the error count above one if the report were
        // repeated on each frame.
        fixture.frames(3);
        const RailwayController& rail = fixture.component<RailwayController>("Items/Rail");
        if (c.shown) {
            ASSERT_NE(rail.spriteRenderer(), nullptr);
            EXPECT_EQ(rail.spriteRenderer()->sprite, c.shown);
        } else {
            EXPECT_EQ(rail.spriteRenderer(), nullptr);
        }
        // Counts errors from the whole scene, so the expected line must be the sole one; the bare
        // marker must add none.
        EXPECT_EQ(fixture.log.count(engine::LogLevel::Error), c.error ? 1u : 0u);
        if (c.error) {
            EXPECT_TRUE(fixture.log.contains(c.error, engine::LogLevel::Error));
        }
    }
}

/// The shipped pieces on the Cave's floor: 'R' the plain piece (right, (1, 0)), 'U' one leaving up, 'D' one leaving
/// down, 'X' a junction authorising (1, 0) then (0, 1).
const char* const trackLegend = R"(
    "R": ["prefabs/CaveFloor.json", "prefabs/Railway.json"],
    "U": ["prefabs/CaveFloor.json", {"prefab": "prefabs/Railway.json", "components": {"RailwayController":
          {"Directions": ["up"], "Autorizations": [[0, 1]]}}}],
    "D": ["prefabs/CaveFloor.json", {"prefab": "prefabs/Railway.json", "components": {"RailwayController":
          {"Directions": ["down"], "Autorizations": [[0, -1]]}}}],
    "X": ["prefabs/CaveFloor.json", {"prefab": "prefabs/Railway.json", "components": {"RailwayController":
          {"Directions": ["up", "right"], "Autorizations": [[1, 0], [0, 1]]}}}])";

// Each board leaves a wrong choice open as floor, so the end tile tells which rule decided. In the
// first, X at (3, 1) would lead to (4, 1) by heading or by first direction; only the pad gives (3,
// 2). In the second, the first direction would give (3, 2) instead of (2, 3). In the third, (2, 1)
// below the junction is floor, but X does not authorise (0, -1), so the car turns right to (3, 2).
TEST(RailwayControllerTest, AtAJunctionThePadChoosesElseTheCarKeepsItsHeadingElseTakesTheFirstDirection) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool padUpWhileRiding;
        Vector2 expectedEnd;
    };
    const Case cases[] = {
        {"arriving heading right, the pad held up: up",
         {"######", "###.##", "#HRX.#", "######"}, true, {3.0f, 2.0f}},
        {"arriving heading up, the pad released: on up",
         {"######", "##.###", "##X..#", "#HU###", "######"}, false, {2.0f, 3.0f}},
        {"arriving heading down, the pad released: the first direction, right",
         {"######", "#HD###", "##X..#", "##.###", "######"}, false, {3.0f, 2.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeroBoard board;
        ASSERT_TRUE(board.loadAndWait({.rows = c.rows, .legend = trackLegend}));
        if (c.padUpWhileRiding) {
            board.pressAndDrag(Vector2::right());
            // The pad may turn only once the ride has begun, or the hero would be steered before
            // reaching the rail. The limit of 30 frames keeps a ride that never starts from
            // hanging the test.
            for (int i = 0; i < 30 && board.hero().State != PlayerState::Car; ++i) board.fixture.frames(1);
            // Moves the held pointer to the up side of the pad without letting go, so the junction
            // finds a direction still pressed.
            board.fixture.pointerMove(HeroBoard::padCentre + Vector2::up() * HeroBoard::swipeLength);
        } else {
            board.swipe(Vector2::right());
        }
        board.fixture.seconds(1.5);
        EXPECT_EQ(board.heroPosition(), c.expectedEnd);
        EXPECT_FALSE(board.hero().IsRailway);
        EXPECT_EQ(board.heroAnimation().triggerCount("IsRailwayEnding"), 1);
    }
}

// Records scale with the step's length: 0.3 s gives two, 0.15 s gives one, and 0.075 s is too
// short to give any.
TEST(RailwayControllerTest, ACarStepLastsAsLongAsItsTileSaysAndARoyalRecordsItByHeroTurns) {
    struct Case {
        const char* prefab;
        double stepSeconds;
        std::size_t recordsPerStep;
    };
    const Case cases[] = {{"RailwaySlow", 0.3, 2}, {"Railway", 0.15, 1}, {"RailwayFast", 0.075, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefab);
        HeroBoard board;
        ASSERT_TRUE(board.loadAndWait({.rows = {"########", "#HRRR..#", "########"},
                                       .legend = std::string(R"("R": ["prefabs/CaveFloor.json", "prefabs/)") +
                                                 c.prefab + R"(.json"])",
                                       .withSavingKing = true}));
        board.swipe(Vector2::right());
        for (int i = 0; i < 30 && board.hero().State != PlayerState::Car; ++i) board.fixture.frames(1);
        // Drops what the king recorded up to this point, so that the list compared below holds the
        // car steps alone.
        board.king().Directions.clear();
        for (int i = 0; i < 100 && board.hero().State != PlayerState::Avaiable; ++i) board.fixture.frames(1);

        // The walk onto the rails, then three car steps; the last one leaves them.
        const auto moves = board.eventsNamed("StartMove");
        ASSERT_EQ(moves.size(), 4u);
        // Measured from the start of the first car step to the start of the third, which spans two
        // full steps; moves[0] is the walk. On RailwaySlow that is at least 0.6 s.
        const double twoSteps = moves[3].time - moves[1].time;
        EXPECT_GE(twoSteps, 2 * c.stepSeconds - 1e-6);
        // The next step starts on the frame after a step ends.
        EXPECT_LE(twoSteps, 2 * (c.stepSeconds + testsupport::SceneFixture::frameTime) + 1e-6);
        // Three steps give six zero vectors on the slow track, three on the plain one and none on
        // the fast one: a ride is recorded as standing still, not as movement.
        EXPECT_EQ(board.king().Directions, std::vector<Vector2>(3 * c.recordsPerStep, Vector2::zero()));
        EXPECT_EQ(board.heroPosition(), Vector2(5.0f, 1.0f));
    }
}

// The hero starts at (1, 1), the rails cover x = 2 to 4, and the ride sets him down on the floor
// at (5, 1).
TEST(RailwayControllerTest, LeavingTheTrackEndsTheRideOnceAndTheTrackRefusesASwipeBackAgainstIt) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait({.rows = {"#########", "#HRRR...#", "#########"},
                                   .legend = R"("R": ["prefabs/CaveFloor.json", "prefabs/RailwayFast.json"])"}));
    board.swipe(Vector2::right());
    board.fixture.seconds(1.0);
    EXPECT_EQ(board.heroPosition(), Vector2(5.0f, 1.0f));
    EXPECT_EQ(board.hero().State, PlayerState::Avaiable);
    // Three rails in a row make one ride, so each trigger fires once and not once per tile.
    EXPECT_EQ(board.heroAnimation().triggerCount("IsRailwayStarting"), 1);
    EXPECT_EQ(board.heroAnimation().triggerCount("IsRailwayEnding"), 1);

    // Back onto the last rail, whose first direction is (1, 0): the swipe only spends a turn.
    board.events.clear();
    board.swipe(Vector2::left());
    board.settle();
    EXPECT_EQ(board.heroPosition(), Vector2(5.0f, 1.0f));
    // A refused move still raises StartMove, with the hero's own tile as its end; counting events
    // alone would not tell it from a real step.
    ASSERT_EQ(board.eventsNamed("StartMove").size(), 1u);
    EXPECT_EQ(board.eventsNamed("StartMove")[0].args.EndPosition, Vector2(5.0f, 1.0f));
    EXPECT_EQ(board.hero().State, PlayerState::Avaiable);

    // The pad steers again: a swipe on walks one tile, with no new ride.
    board.swipe(Vector2::right());
    board.settle();
    EXPECT_EQ(board.heroPosition(), Vector2(6.0f, 1.0f));
    // The counts still include the first ride, so staying at 1 means that neither the refused
    // swipe nor this walk started or ended another.
    EXPECT_EQ(board.heroAnimation().triggerCount("IsRailwayStarting"), 1);
    EXPECT_EQ(board.heroAnimation().triggerCount("IsRailwayEnding"), 1);
}

}  // namespace
}  // namespace sixrealms
