// FollowerControllerTest.cpp: picking the follower up, riding, its turn rule, its moves, death and speech.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/Character/FollowerController.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/Animator.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "tests/Scripts/Character/CompanionBoard.hpp"

namespace companiontest {
namespace {

using engine::Vector2;
using engine::Vector3;
using herotest::HeroBoard;
using sixrealms::FollowerController;
using sixrealms::FollowerControllerState;
using sixrealms::PlayerState;

// The body's offset within the follower, apart from the tile its root stands on. Tests check the
// two separately, since a pick-up shifts the body while the root stays.
Vector3 body(HeroBoard& board) { return follower(board).SpriteTransform->localPosition(); }

// Walks the hero from x = 1 to the follower on x = 4 in three steps: two that stop short of it and
// one onto its tile.
TEST(FollowerControllerTest, AStepBesideLeavesItAloneAndTheStepOntoItsTileTakesItWithoutMovingIt) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait({.rows = {"######", "#H..F#", "######"}, .legend = companionLegend(),
                                   .objects = heroWithFollower()}));
    // Clears the offset first, so finding aloneBody later proves that the hero's steps put it
    // back.
    follower(board).SpriteTransform->setLocalPosition({0.0f, 0.0f, 0.0f});
    board.swipe(Vector2::right());
    board.settle();
    board.swipe(Vector2::right());
    board.settle();
    EXPECT_EQ(board.heroPosition(), Vector2(3.0f, 1.0f));
    EXPECT_EQ(follower(board).State, FollowerControllerState::Alone);
    EXPECT_EQ(body(board), FollowerController::aloneBody) << "re-placed on each step while alone";

    board.swipe(Vector2::right());
    // Read before the step has settled: the follower is taken when the step begins, not when the
    // hero arrives.
    EXPECT_EQ(follower(board).State, FollowerControllerState::FollowUser);
    EXPECT_EQ(body(board), FollowerController::ridingRightBody);
    board.settle();
    // The follower was already on the hero's target tile, so its root has nowhere to go on this
    // step.
    EXPECT_EQ(at(board, "Thief"), Vector2(4.0f, 1.0f));
    EXPECT_EQ(board.heroPosition(), Vector2(4.0f, 1.0f)) << "the follower is no wall to the hero";
}

// All the steps run on one board, so each begins with the facing the step before it left. The
// order of the table matters.
TEST(FollowerControllerTest, RidingItArrivesWithTheHeroAndSitsOnTheSideTheHeroFacedWhenTheStepBegan) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait({.rows = {"######", "#HF..#", "######"}, .legend = companionLegend(),
                                   .objects = heroWithFollower()}));
    ASSERT_TRUE(board.heroSprite().flipX) << "a hero right of x = 0 starts facing left";
    struct Step {
        Vector2 swipe;
        float bodyX;
        Vector2 tile;
    };
    // A hero facing left at the start of a step gives 0.7, one facing right gives 0.3. The third
    // step goes left but begins facing right, so it still gives 0.3; the fourth begins facing left
    // and gives 0.7.
    const Step steps[] = {
        {Vector2::right(), 0.7f, {2.0f, 1.0f}},  // picked up; the hero turns right only at the end of the step
        {Vector2::right(), 0.3f, {3.0f, 1.0f}},
        {Vector2::left(), 0.3f, {2.0f, 1.0f}},
        {Vector2::left(), 0.7f, {1.0f, 1.0f}},
        {Vector2::right(), 0.7f, {2.0f, 1.0f}},
        {Vector2::right(), 0.3f, {3.0f, 1.0f}},
    };
    for (const Step& s : steps) {
        board.swipe(s.swipe);
        EXPECT_EQ(follower(board).State, FollowerControllerState::FollowUser);
        // The side is read before settling, while the hero still has its old facing; the tiles are
        // compared only after the step has ended.
        EXPECT_FLOAT_EQ(body(board).x, s.bodyX);
        EXPECT_FLOAT_EQ(body(board).y, 1.4f);
        board.settle();
        EXPECT_EQ(at(board, "Thief"), s.tile);
        EXPECT_EQ(board.heroPosition(), s.tile);
    }
}

// Sets a heading by hand and calls UpdateDirection directly, so the rule is tested without any
// move.
TEST(FollowerControllerTest, TheTurnRuleTakesTheOnlyOpenSideAsksASignAtAJunctionAndStopsAtADeadEnd) {
    // The heading goes in and expected is the heading that comes out, where zero means stop. In
    // the case with the sign on the wall ahead, the follower is on (1, 2) heading right, both (1,
    // 3) and (1, 1) are open, and the sign on (2, 2) points down, so down is chosen.
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Vector2 heading;
        Vector2 expected;
    };
    // The follower stands on 'F' heading into the wall ahead of it.
    const Case cases[] = {
        {"bend, only down open", {"#####", "##F##", "##.##", "#####"}, Vector2::right(), Vector2::down()},
        {"bend, only up open", {"#####", "##.##", "##F##", "#####"}, Vector2::left(), Vector2::up()},
        {"heading up, only right open", {"#####", "##F.#", "#####"}, Vector2::up(), Vector2::right()},
        {"T-junction without a sign", {"####", "#.##", "#F##", "#.##", "####"}, Vector2::right(), Vector2::zero()},
        {"T-junction, sign on the wall ahead", {"####", "#.##", "#Fv#", "#.##", "####"}, Vector2::right(),
         Vector2::down()},
        {"T-junction, sign on the tile behind", {"#####", "##.##", "#^F##", "##.##", "#####"}, Vector2::right(),
         Vector2::up()},
        {"heading down, both sides open, sign below", {"#####", "#.F.#", "##<##", "#####"}, Vector2::down(),
         Vector2::left()},
        {"dead end", {"####", "#F##", "####"}, Vector2::right(), Vector2::zero()},
        {"no heading changes nothing", {"#####", "##F##", "##.##", "#####"}, Vector2::zero(), Vector2::zero()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeroBoard board;
        // A copy, because the table is const and the hero still has to be written into the top
        // left corner.
        std::vector<std::string> rows = c.rows;
        rows.front().front() = 'H';  // the hero stands in a corner, out of every probe's way
        ASSERT_TRUE(board.load({.rows = rows, .legend = companionLegend(), .withPad = false}));
        board.fixture.frames(2);
        FollowerController& f = follower(board);
        f.CurrentDirection = c.heading;
        f.UpdateDirection();
        EXPECT_EQ(f.CurrentDirection, c.expected);
    }
}

// Compares two moves on one board: the first against the facing, the second along it. The second
// relies on the flip that the first one made.
TEST(FollowerControllerTest, AMoveAgainstItsFacingPlaysTheTurnAndFlipsTheBodyOnlyWhenItEnds) {
    HeroBoard board;
    ASSERT_TRUE(board.load({.rows = {"H####", "#F..#", "#####"}, .legend = companionLegend(), .withPad = false}));
    board.fixture.frames(2);
    FollowerController& f = follower(board);
    engine::SpriteRenderer& sprite = *f.bodySprite();
    engine::Animator& animation = *f.AnimationControl;
    // Facing left, so the move to the right must turn.
    sprite.flipX = true;
    f.MoveToDirection(Vector2::right());
    EXPECT_TRUE(animation.getBool("IsTurning"));
    EXPECT_FALSE(animation.getBool("IsMoving")) << "a turning move does not run";
    // Halfway through the move the old facing must still be there; after another 0.1 seconds the
    // move is over and the flip is done.
    board.fixture.seconds(0.1);
    EXPECT_TRUE(sprite.flipX);
    board.fixture.seconds(0.1);
    EXPECT_FALSE(sprite.flipX);
    EXPECT_FALSE(animation.getBool("IsTurning"));
    EXPECT_EQ(at(board, "Thief"), Vector2(2.0f, 1.0f));

    // Takes a tile, not a direction: from (2, 1) to (3, 1). The body now faces right, so it runs
    // at once without turning.
    f.MoveToPosition({3.0f, 1.0f});
    EXPECT_TRUE(animation.getBool("IsMoving"));
    board.fixture.seconds(0.2);
    EXPECT_EQ(at(board, "Thief"), Vector2(3.0f, 1.0f));
    EXPECT_EQ(board.fixture.log.count(engine::LogLevel::Error), 0u) << "the parameters are the controller's own";
}

// Follows one death by the clock: the touch, the closing animation, then the reload. The checks
// lie just before and just after each change, so a changed delay in the controllers can break
// them.
TEST(FollowerControllerTest, ItsDeathTakesTheHeroAndReloadsTheLevelOnce) {
    HeroBoard board;
    // 'K' puts the follower on a death tile from the beginning, so it dies without having to move.
    ASSERT_TRUE(board.load({.rows = {"#####", "#H.K#", "#####"},
                            .legend = companionLegend() + R"(, "K": ["prefabs/DeathTile.json",
                                {"prefab": "prefabs/Thief.json", "name": "Thief"}])",
                            .objects = heroWithFollower()}));
    engine::Animator& closing = board.fixture.component<engine::Animator>("Interface");
    // The Ref turns false once its object is gone, which a plain reference could not tell. It also
    // keeps the old follower apart from the new one that follower(board) finds after the reload.
    const engine::Ref<FollowerController> first(&follower(board));
    // The hero feels for the follower's death touch once it takes the pad.
    board.fixture.seconds(1.4);
    EXPECT_EQ(first->State, FollowerControllerState::Alone);
    // The follower is alive at 1.4 seconds and dead by 1.6, and the hero has died with it although
    // it never left its tile.
    board.fixture.seconds(0.2);
    EXPECT_EQ(first->State, FollowerControllerState::Dead);
    EXPECT_EQ(board.hero().State, PlayerState::Dead);
    EXPECT_EQ(first->AnimationControl->triggerCount("IsHitted"), 1);
    first->CheckDeathtouch();
    EXPECT_EQ(first->AnimationControl->triggerCount("IsHitted"), 1) << "dead already: nothing more";
    // About a second after the death the closing animation has been triggered once, while the old
    // level is still loaded.
    board.fixture.seconds(1.05);
    EXPECT_EQ(closing.triggerCount("Start"), 1);
    EXPECT_TRUE(first);
    board.fixture.seconds(0.5);
    EXPECT_FALSE(first) << "the level loaded again";
    EXPECT_EQ(follower(board).State, FollowerControllerState::Alone);
    EXPECT_EQ(board.fixture.log.count(engine::LogLevel::Error), 0u);
}

// The fields follow a comma inside the controller's members, so they must hold at least one
// member. The scene name matters too, as the level piece of the key comes from it.
std::string speakingScene(const std::string& sceneName, const std::string& fields) {
    return R"({"scene": ")" + sceneName + R"(", "include": ["prefabs/Managers.json"], "objects": [
        {"prefab": "prefabs/Thief.json", "name": "Thief", "position": [2, 2], "components": {"FollowerController": {
            "DialogLocalizationTable": "TundraTable", "DialogLocalizationKey": "K", )" + fields + "}}}]}";
}

TEST(FollowerControllerTest, ItsLineShowsASecondAfterTheStartWithTheLevelPieceWhereTheSceneHasOne) {
    struct Case {
        const char* scene;
        const char* fields;
        bool shown;
        const char* line;
    };
    // In the first case "09" from the scene name is added to the key "K", giving "K_09". The last
    // scene name has no such number, so a line that asks for one is not shown at all, not even the
    // plain "K".
    const Case cases[] = {
        {"LevelCave_09_Scene", R"("Dialog": true, "DialogLocalizationKeyWithMapID": true)", true, "Cave nine"},
        {"LevelTundra_03_Scene", R"("Dialog": true)", true, "Plain"},
        {"LevelTundra_03_Scene", R"("Dialog": false)", false, ""},
        {"TundraTestScene", R"("Dialog": true, "DialogLocalizationKeyWithMapID": true)", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.fields);
        testsupport::SceneFixture fixture(testsupport::SceneFixture::Assets::Shipped);
        // The table must be added before the scene loads. It holds both keys, so the text shows
        // which of them was looked up.
        fixture.addFile("strings/TundraTable.en.json", R"({"K_09": "Cave nine", "K": "Plain"})");
        ASSERT_TRUE(fixture.loadScene(speakingScene(c.scene, c.fields)));
        engine::GameObject& bubble = fixture.object("Thief/Dialog");
        // The bubble is hidden at 0.9 seconds in every case; only at 1.1 can the cases differ.
        fixture.seconds(0.9);
        EXPECT_FALSE(bubble.activeSelf());
        fixture.seconds(0.2);
        EXPECT_EQ(bubble.activeSelf(), c.shown);
        EXPECT_EQ(fixture.component<engine::Text>("Thief/Dialog/DialogText").text, c.line);
        // The follower is on (2, 2), so the bubble belongs at (-4, 5, 9). This holds for the
        // hidden bubbles as well.
        EXPECT_EQ(bubble.position(), Vector3(2.0f - 6.0f, 2.0f + 3.0f, 9.0f));
    }
}

// The line shows about one second after the start, so it should go at about six. The checks at
// 1.1, 5.9 and 6.2 seconds enclose both moments.
TEST(FollowerControllerTest, ATimeLimitedLineGoesFiveSecondsAfterItShows) {
    testsupport::SceneFixture fixture(testsupport::SceneFixture::Assets::Shipped);
    ASSERT_TRUE(fixture.loadScene(speakingScene("LevelTundra_02_Scene", R"("Dialog": true, "DialogTimeLimit": true,
        "IsDialogRight": true)")));
    engine::GameObject& bubble = fixture.object("Thief/Dialog");
    fixture.seconds(1.1);
    EXPECT_TRUE(bubble.activeSelf());
    // IsDialogRight selects the bubble's right-hand sprite.
    EXPECT_EQ(fixture.component<engine::SpriteRenderer>("Thief/Dialog").sprite, "speak_right");
    fixture.seconds(4.8);
    EXPECT_TRUE(bubble.activeSelf());
    fixture.seconds(0.3);
    EXPECT_FALSE(bubble.activeSelf());
}

}  // namespace
}  // namespace companiontest
