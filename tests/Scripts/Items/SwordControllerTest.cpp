// SwordControllerTest.cpp: who takes the sword, how the hero hands it to a running royal, where a royal drops it,
// the swing, and the sword listening to one carrier at most.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Scripts/Enemies/RoyalBoard.hpp"

namespace royaltest {
namespace {

using engine::Vector2;
using engine::Vector3;
using herotest::Board;
using herotest::HeroBoard;
using sixrealms::KingController;
using sixrealms::KingState;
using sixrealms::SwordController;
using sixrealms::SwordState;

// Boards holding a sword, the hero and royals are played here, and the tests follow the sword from
// one carrier to the next. SwordBoard wraps a HeroBoard, replaces the board's legend with the
// royal one and gives short ways to the sword, its sprite's offset and the log. A test usually
// loads, swipes and settles the hero onto the sword, then checks its state, its parent and whose
// StartMove it listens to. The plain load does not wait, which lets a test give a king his
// Directions before his run begins.
class SwordBoard {
public:
    ::testing::AssertionResult load(Board board, int fullCount = 32) {
        // Overwrites whatever legend the caller set. Tests that hand a king his own actions pass
        // their number as fullCount, 16 or 2.
        board.legend = royalLegend(fullCount);
        return hero.load(board);
    }
    ::testing::AssertionResult loadAndWait(Board board) {
        board.legend = royalLegend();
        return hero.loadAndWait(board);
    }
    // Looks the sword up by tag on each call, so it is found whichever object carries it. The
    // result is dereferenced unchecked: the board must hold a sword.
    SwordController& sword() { return *hero.fixture.world.findWithTag("Sword")->getComponent<SwordController>(); }
    // Position of the sprite's object relative to its parent, which shows the side the sword hangs
    // on; the sword's own tile is read with positionOf.
    Vector3 offset() { return sword().spriteRenderer()->gameObject().localPosition(); }
    /// A collider that enters the sword's trigger as a piece of that name would.
    void enter(const std::string& name) {
        // The new object has a name and a collider but no controller, and the trigger is called
        // directly without a physics step. Whatever the sword concludes about the visitor must
        // come from its name and from the royals in the scene.
        engine::GameObject& piece = hero.fixture.world.createObject(name);
        piece.setPosition(positionOf(sword()));
        sword().onTriggerEnter(piece.addComponent<engine::BoxCollider>());
    }
    // Counts lines holding the text, at whatever log level; a line that holds it twice still
    // counts once.
    std::size_t logged(const std::string& part) {
        std::size_t count = 0;
        for (const auto& line : hero.fixture.log.lines()) count += line.text.find(part) != std::string::npos ? 1 : 0;
        return count;
    }

    HeroBoard hero;
};

TEST(SwordControllerTest, TheHeroTakesTheSwordAtTheEndOfItsStepAndItTurnsBehindHim) {
    SwordBoard board;
    ASSERT_TRUE(board.loadAndWait({.rows = {"######", "#HS..#", "######"}}));
    SwordController& sword = board.sword();
    board.hero.swipe(Vector2::right());
    board.hero.settle();
    EXPECT_EQ(sword.state, SwordState::PlayerMove);
    EXPECT_TRUE(sword.isPressed());
    EXPECT_EQ(sword.gameObject().parent(), &board.hero.hero().gameObject());
    EXPECT_EQ(board.offset(), sword.spriteLeftAlign) << "facing right, the sword hangs on his left";
    // Listening to the carrier's moves is what lets the sword change sides when he turns, as the
    // swipe left shows next.
    EXPECT_EQ(sword.listenedTo(), &board.hero.hero().StartMove);

    board.hero.swipe(Vector2::left());
    board.hero.settle();
    EXPECT_EQ(board.offset(), sword.spriteRightAlign);
    EXPECT_EQ(positionOf(sword), Vector2(1.0f, 1.0f)) << "it rides with him";
}

TEST(SwordControllerTest, AHeroPassingOverTheSwordsTileWithoutStoppingThereLeavesItFree) {
    SwordBoard board;
    ASSERT_TRUE(board.loadAndWait({.rows = {"######", "#HS..#", "######"}}));
    SwordController& sword = board.sword();
    engine::GameObject& hero = board.hero.hero().gameObject();
    // Carried across without a step ending on the tile (as a push or a ride would), a physics step at a time.
    for (const float x : {1.3f, 1.7f, 2.1f, 2.5f, 2.9f, 3.0f}) {
        // Placing the hero by hand overlaps the sword's trigger around x = 2 but ends no step
        // there, so the contact alone must not count as a pickup.
        hero.setPosition(Vector2(x, 1.0f));
        board.hero.fixture.physicsStep();
    }
    EXPECT_EQ(sword.state, SwordState::Wait);
    EXPECT_FALSE(sword.isPressed());
    EXPECT_EQ(sword.gameObject().parent(), nullptr);
    board.hero.swipe(Vector2::left());
    board.hero.settle();
    EXPECT_EQ(sword.gameObject().parent(), &hero) << "the next real step onto it takes it";
}

// Z puts both the hero and the king on (1, 1). Fourteen zero actions hold the king back while the
// hero walks two tiles to the sword at (3, 1); the two moves right then bring the king onto the
// same tile.
TEST(SwordControllerTest, ARoyalSteppingOntoTheHerosTileTakesTheSwordAndDropsItWhenHisRunEnds) {
    SwordBoard board;
    std::vector<Vector2> actions(14, Vector2::zero());
    actions.push_back(Vector2::right());
    actions.push_back(Vector2::right());
    ASSERT_TRUE(board.load({.rows = {"#######", "#Z.S..#", "#######"}}, static_cast<int>(actions.size())));
    KingController& king = board.hero.fixture.component<KingController>("King");
    king.Directions = actions;
    SwordController& sword = board.sword();
    sixrealms::PlayerController& hero = board.hero.hero();
    board.hero.fixture.seconds(HeroBoard::loadingTime);
    board.hero.swipe(Vector2::right());
    board.hero.settle();
    board.hero.swipe(Vector2::right());
    board.hero.settle();
    ASSERT_EQ(sword.gameObject().parent(), &hero.gameObject());
    // Taken while the sword is already subscribed, so a clean handover must lower it by exactly
    // one.
    const std::size_t heroListeners = hero.StartMove.subscriberCount();

    ASSERT_TRUE(runUntil(board.hero.fixture, [&] { return sword.state == SwordState::KingMove; }));
    EXPECT_EQ(sword.gameObject().parent(), &king.gameObject());
    // The cast turns the king into the interface type the sword stores, so both sides compare as
    // the same pointer type.
    EXPECT_EQ(sword.swordManagerController(), static_cast<sixrealms::ISwordManager*>(&king));
    EXPECT_EQ(board.offset(), sword.spriteLeftAlign) << "centred, then behind the right-facing king";
    EXPECT_EQ(sword.listenedTo(), &king.StartMove);
    EXPECT_EQ(hero.StartMove.subscriberCount(), heroListeners - 1) << "the hero is no longer listened to";

    ASSERT_TRUE(runUntil(board.hero.fixture, [&] { return king.State == KingState::Wait; }));
    EXPECT_EQ(sword.gameObject().parent(), &board.hero.fixture.object("Items"));
    EXPECT_EQ(positionOf(sword), Vector2(3.0f, 1.0f)) << "dropped where the king stood";
    EXPECT_EQ(board.offset(), sword.spriteCenterAlign);
    EXPECT_EQ(sword.listenedTo(), nullptr) << "a dropped sword listens to nobody";
    EXPECT_EQ(king.StartMove.subscriberCount(), 0u);
    // The sword stays pressed for a while after the drop and comes free within the next second;
    // until then it still reads as taken.
    EXPECT_TRUE(sword.isPressed());
    board.hero.fixture.seconds(1.0);
    EXPECT_FALSE(sword.isPressed());
    EXPECT_EQ(sword.state, SwordState::Wait);
}

TEST(SwordControllerTest, AKingOnAPlatformLeavesTheSwordOnIt) {
    SwordBoard board;
    ASSERT_TRUE(board.load({.rows = {"######", "#ZS..#", "######"}}, 2));
    KingController& king = board.hero.fixture.component<KingController>("King");
    SwordController& sword = board.sword();
    // A bare object with no component: being the king's parent is enough for the drop to go there
    // and not to Items, where the sword landed in the test before.
    engine::GameObject& platform = board.hero.fixture.world.createObject("Platform");
    king.gameObject().setParent(&platform, true);
    king.Directions = {Vector2::right(), Vector2::zero()};
    ASSERT_TRUE(runUntil(board.hero.fixture, [&] { return sword.gameObject().parent() == &king.gameObject(); }));
    ASSERT_TRUE(runUntil(board.hero.fixture, [&] { return king.State == KingState::Wait; }));
    EXPECT_EQ(sword.gameObject().parent(), &platform);
    EXPECT_EQ(positionOf(sword), Vector2(2.0f, 1.0f));
}

TEST(SwordControllerTest, WhileTakenOnlyTheQueenCanPickTheSwordUp) {
    SwordBoard board;
    ASSERT_TRUE(board.loadAndWait({.rows = {"######", "#HS.Q#", "######"}}));
    SwordController& sword = board.sword();
    board.hero.swipe(Vector2::right());
    board.hero.settle();
    ASSERT_EQ(sword.state, SwordState::PlayerMove);
    // Neither the hero again nor another king changes the state while the hero carries the sword.
    for (const char* ignored : {"Player", "King2"}) {
        board.enter(ignored);
        EXPECT_EQ(sword.state, SwordState::PlayerMove) << ignored;
    }
    sixrealms::QueenController& queen = board.hero.fixture.component<sixrealms::QueenController>("Queen");
    const std::size_t heroListeners = board.hero.hero().StartMove.subscriberCount();
    board.enter("Queen");
    // State and manager change as soon as she enters, but the parent does not follow until she
    // stands on the sword's tile, which the next lines arrange.
    EXPECT_EQ(sword.state, SwordState::KingMove);
    EXPECT_EQ(sword.swordManagerController(), static_cast<sixrealms::ISwordManager*>(&queen));
    // Once she stands on its tile she holds it, and the sword stops listening to the hero.
    queen.gameObject().setPosition(positionOf(sword));
    // One frame is enough for the sword to notice that she has arrived and to move over to her.
    board.hero.fixture.frames(1);
    EXPECT_EQ(sword.gameObject().parent(), &queen.gameObject());
    EXPECT_EQ(sword.listenedTo(), &queen.StartMove);
    EXPECT_EQ(board.hero.hero().StartMove.subscriberCount(), heroListeners - 1);
}

// The sword picks its royal from those available, so it needs exactly one candidate. Each call is
// made twice to show that the message is not repeated.
TEST(SwordControllerTest, WithNoneOrSeveralAvailableRoyalsAPickupOrADropDoesNothingAndSaysSoOnce) {
    SwordBoard board;
    ASSERT_TRUE(board.loadAndWait({.rows = {"#######", "#H.SKk#", "#######"}}));
    SwordController& sword = board.sword();
    // Both kings wait: two candidates.
    board.enter("King");
    board.enter("King");
    EXPECT_EQ(sword.state, SwordState::Wait);
    EXPECT_FALSE(sword.isPressed());
    EXPECT_EQ(board.logged("cannot tell which royal"), 1u);
    // Both unavailable: none.
    board.hero.fixture.component<KingController>("King").State = KingState::Unavaiable;
    board.hero.fixture.component<KingController>("King2").State = KingState::Unavaiable;
    sword.RemoveFromKing();
    sword.RemoveFromKing();
    EXPECT_EQ(sword.gameObject().parent(), nullptr);
    // With both kings unavailable the message gives the number of candidates, 0, and the sword
    // stays without a parent.
    EXPECT_EQ(board.logged("cannot tell which royal is dropping it: 0"), 1u);
}

TEST(SwordControllerTest, ASwingShowsItsFourFramesAndEndsBehindTheCarrierOnTheRestingFrame) {
    struct Case {
        const char* name;
        bool facesLeft;
        std::vector<std::string> frames;
    };
    for (const Case& c : std::vector<Case>{
             {"facing right", false, {"excalibur_5", "excalibur_6", "excalibur_7", "excalibur_8", "excalibur_0"}},
             {"facing left", true, {"excalibur_1", "excalibur_2", "excalibur_3", "excalibur_4", "excalibur_0"}}}) {
        SCOPED_TRACE(c.name);
        SwordBoard board;
        ASSERT_TRUE(board.loadAndWait({.rows = {"######", "#HS..#", "######"}}));
        SwordController& sword = board.sword();
        board.hero.swipe(Vector2::right());
        board.hero.settle();
        // Turns the sprite alone, without a step, so the swing must read the facing from flipX;
        // the sword itself still hangs where the step to the right left it.
        board.hero.heroSprite().flipX = c.facesLeft;
        const std::size_t heroListeners = board.hero.hero().StartMove.subscriberCount();
        // Two blocks in reach at once start two swings; the sword still listens once.
        sword.startRoutine(sword.OpenDor());
        // Read before a frame passes: starting the routine has already moved the sword to the side
        // the hero faces.
        const Vector3 front = board.offset();
        sword.startRoutine(sword.OpenDor());
        std::vector<std::string> shown;
        // Stores a frame name only when it differs from the last one, so the list shows the order
        // and not the duration. Twenty frames are enough for both swings to finish, and
        // overlapping they must still show a single run of five names.
        for (int i = 0; i < 20; ++i) {
            const std::string& frame = sword.spriteRenderer()->sprite;
            if (shown.empty() || shown.back() != frame) shown.push_back(frame);
            board.hero.fixture.frames(1);
        }
        EXPECT_EQ(shown, c.frames);
        EXPECT_EQ(front, c.facesLeft ? sword.spriteLeftAlign : sword.spriteRightAlign);
        EXPECT_EQ(board.offset(), c.facesLeft ? sword.spriteRightAlign : sword.spriteLeftAlign);
        // A swing that subscribed again at its end would raise this count, and two swings would
        // raise it twice.
        EXPECT_EQ(board.hero.hero().StartMove.subscriberCount(), heroListeners);
    }
}

// Nobody carries the sword, so there is no facing to swing towards: the routine must leave sprite
// and offset as they were and subscribe to nothing.
TEST(SwordControllerTest, ASwordLyingFreeHasNobodyToSwingIt) {
    SwordBoard board;
    ASSERT_TRUE(board.loadAndWait({.rows = {"######", "#HS..#", "######"}}));
    SwordController& sword = board.sword();
    const Vector3 resting = board.offset();
    sword.startRoutine(sword.OpenDor());
    board.hero.fixture.seconds(0.5);
    EXPECT_EQ(sword.spriteRenderer()->sprite, "excalibur_0");
    EXPECT_EQ(board.offset(), resting);
    EXPECT_EQ(sword.listenedTo(), nullptr);
}

}  // namespace
}  // namespace royaltest
