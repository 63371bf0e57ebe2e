// DogTunnelControllerTest.cpp: pick-ups and drop-offs with the hero's chain, the chain they leave, and the switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/Character/DogController.hpp"
#include "Scripts/Character/FollowerController.hpp"
#include "Scripts/Items/DogTunnelController.hpp"
#include "Scripts/Items/DogTunnelDirectionController.hpp"
#include "engine/view/Animator.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "tests/Scripts/Character/CompanionBoard.hpp"

namespace companiontest {
namespace {

using engine::Vector2;
using herotest::HeroBoard;
using sixrealms::DogController;
using sixrealms::DogControllerState;
using sixrealms::DogTunnelController;
using sixrealms::FollowerControllerState;
using sixrealms::PlayerState;

// Builds the entry that sets up one tunnel of the board. The fields are spliced in behind a comma,
// so they must be at least one JSON member without a trailing comma. With number 1 the entry
// addresses "Items/DogTunnel1".
std::string tunnel(int number, const std::string& fields) {
    return R"({"path": "Items/DogTunnel)" + std::to_string(number) +
           R"(", "components": {"DogTunnelController": {"Player": "@Player", "Follower": "@Thief", )" + fields + "}}}";
}

DogTunnelController& tunnelAt(HeroBoard& board, int number) {
    return board.fixture.component<DogTunnelController>("Items/DogTunnel" + std::to_string(number));
}

/// The hero's chain read through the links: from the hero along Previous to the closing piece, checking that
/// each link's Next points back and that the hero's list holds the dogs in that order.
std::vector<std::string> chainOf(HeroBoard& board) {
    std::vector<std::string> names{"Player"};
    const engine::GameObject* towardsHero = &board.hero().gameObject();
    std::size_t index = 0;
    for (const engine::GameObject* piece = nullptr;;) {
        const DogController* d = nullptr;
        // The index is checked before the list is read. Past the end, or at an entry that is null
        // or has no DogController, d stays null and the walk ends, so a broken chain gives a
        // shorter list of names.
        if (index < board.hero().Dogs.size()) {
            piece = board.hero().Dogs[index].get();
            d = piece ? piece->getComponent<DogController>() : nullptr;
        }
        if (!d) break;
        EXPECT_EQ(d->Next.get(), towardsHero) << piece->name() << "'s Next";
        EXPECT_EQ(d->State, DogControllerState::Follow) << piece->name();
        EXPECT_EQ(d->Follower.component(), &board.hero()) << piece->name();
        names.push_back(piece->name());
        const engine::GameObject* after = d->Previous.get();
        // The last dog must point back to the follower, the others to the next entry of the hero's
        // list. With one dog both ends meet: its Next is the hero and its Previous the follower.
        const bool last = index + 1 == board.hero().Dogs.size();
        EXPECT_EQ(after, last ? &follower(board).gameObject() : board.hero().Dogs[index + 1].get())
            << piece->name() << "'s Previous";
        towardsHero = piece;
        ++index;
    }
    if (!board.hero().Dogs.empty()) {
        EXPECT_EQ(follower(board).NextDog.get(), board.hero().Dogs.back().get()) << "the follower trails the last dog";
    }
    // Added without a check of its own: a wrong link shows up as a failed expectation above, not
    // as a missing name here.
    names.push_back("Thief");
    return names;
}

// The x positions from the hero over its dogs to the follower, enough because the tests compare
// chains standing on one row. {7, 6, 5, 4} is a hero at 7 with two dogs and the follower closing
// up behind. The list must hold no null entry.
std::vector<float> rowOf(HeroBoard& board) {
    std::vector<float> xs{board.heroPosition().x};
    for (const auto& ref : board.hero().Dogs) xs.push_back(ref->position().x);
    xs.push_back(at(board, "Thief").x);
    return xs;
}

// Plain steps, settled one by one. A swipe that starts a hand-over is followed by handOver
// instead, which waits for a given number of steps.
void walk(HeroBoard& board, Vector2 direction, int steps) {
    for (int i = 0; i < steps; ++i) {
        board.swipe(direction);
        board.settle();
    }
}

/// Waits out a hand-over of this many steps.
void handOver(HeroBoard& board, int steps) { board.fixture.seconds(0.15 * (steps + 1) + 0.5); }

// The hero takes the follower up at (2, 1) and steps onto the tunnel at (3, 1). From there it
// walks the number of dogs in the chain plus two, here 2 + 2 = 4 tiles, to x = 7. That leaves the
// follower on x = 4 with the dogs between them.
TEST(DogTunnelControllerTest, TwoDogsJoinARidingFollowerAndTheHeroWalksFourTilesPastTheTunnel) {
    HeroBoard board;
    // Dogs are numbered row by row from the top, left to right within a row, so Dog1 is the upper
    // one here. A tunnel's list runs from the bottom up, which is why Dog2 comes first; it also
    // ends up next to the hero.
    ASSERT_TRUE(board.loadAndWait({.rows = {"##########", "###D######", "###D######", "#HFT.....#", "##########"},
                                   .legend = companionLegend(),
                                   .objects = heroWithFollower() + ", " + tunnel(1, R"("Dogs": ["@Items/Dog2", "@Items/Dog1"])")}));
    board.swipe(Vector2::right());
    board.settle();
    ASSERT_EQ(follower(board).State, FollowerControllerState::FollowUser);
    board.swipe(Vector2::right());
    // Less than one step of 0.15 seconds, so the states are read while the hand-over is still
    // under way.
    board.fixture.seconds(0.1);
    EXPECT_EQ(board.hero().State, PlayerState::Waiting);
    EXPECT_EQ(follower(board).State, FollowerControllerState::WaitDogs);
    // Three of the four steps done: the follower has not moved yet.
    board.fixture.seconds(0.15 * 3 + 0.1);
    EXPECT_EQ(at(board, "Thief"), Vector2(3.0f, 1.0f));
    handOver(board, 4);
    EXPECT_EQ(board.heroPosition(), Vector2(7.0f, 1.0f));
    EXPECT_EQ(at(board, "Items/Dog2"), Vector2(6.0f, 1.0f));
    EXPECT_EQ(at(board, "Items/Dog1"), Vector2(5.0f, 1.0f));
    EXPECT_EQ(at(board, "Thief"), Vector2(4.0f, 1.0f)) << "on the tile after the tunnel";
    EXPECT_EQ(chainOf(board), (std::vector<std::string>{"Player", "Dog2", "Dog1", "Thief"}));
    EXPECT_EQ(follower(board).State, FollowerControllerState::FollowDogs);
    // Behind dogs the follower no longer rides on the hero, so its body must be back at the place
    // it has when alone.
    EXPECT_EQ(follower(board).SpriteTransform->localPosition(), sixrealms::FollowerController::aloneBody);
    EXPECT_EQ(board.hero().State, PlayerState::Avaiable);
    EXPECT_TRUE(tunnelAt(board, 1).Dogs.empty());
    EXPECT_EQ(board.fixture.log.count(engine::LogLevel::Error), 0u);

    // One more step tests the links in motion: a piece left out of the chain would stay behind and
    // open a gap in the row.
    walk(board, Vector2::right(), 1);
    EXPECT_EQ(rowOf(board), (std::vector<float>{8, 7, 6, 5})) << "the new chain follows the hero";
}

// The new dogs join between the old tail dog and the follower. Five dogs make a walk of 5 + 2 = 7
// tiles from the second tunnel at x = 8, so the hero ends at 15 and the follower at 9, again one
// tile past the tunnel.
TEST(DogTunnelControllerTest, ThreeDogsJoinBehindTwoAfterWaitingForTheOldChainToPass) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait(
        {.rows = {"#################", "########D########", "###D####D########", "###D####D########",
                  "#HFT....T.......#", "#################"},
         .legend = companionLegend(),
         .objects = heroWithFollower() + ", " + tunnel(1, R"("Dogs": ["@Items/Dog4", "@Items/Dog2"])") + ", " +
                    tunnel(2, R"("Dogs": ["@Items/Dog5", "@Items/Dog3", "@Items/Dog1"])")}));
    walk(board, Vector2::right(), 1);
    board.swipe(Vector2::right());
    handOver(board, 4);
    ASSERT_EQ(rowOf(board), (std::vector<float>{7, 6, 5, 4}));
    board.swipe(Vector2::right());
    // One step onto the tunnel and three more, less 0.05 seconds: the last moment at which the
    // lowest dog must still be in its place, so that it does not run into the old chain.
    board.fixture.seconds(0.15 + 0.15 * 3 - 0.05);
    EXPECT_EQ(at(board, "Items/Dog5"), Vector2(8.0f, 2.0f)) << "the lowest dog waits three steps";
    handOver(board, 7);
    EXPECT_EQ(board.heroPosition(), Vector2(15.0f, 1.0f));
    EXPECT_EQ(chainOf(board), (std::vector<std::string>{"Player", "Dog4", "Dog2", "Dog5", "Dog3", "Dog1", "Thief"}));
    EXPECT_EQ(rowOf(board), (std::vector<float>{15, 14, 13, 12, 11, 10, 9}));
    EXPECT_EQ(board.fixture.log.count(engine::LogLevel::Error), 0u);
}

// The smallest pick-up: the same dog is first and last of the newcomers, so it needs both the link
// to the hero and the one to the follower. The walk is 1 + 2 = 3 tiles, from x = 3 to 6.
TEST(DogTunnelControllerTest, ASingleTunnelDogIsLinkedToTheHeroAndTheFollower) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait({.rows = {"########", "###D####", "#HFT...#", "########"},
                                   .legend = companionLegend(),
                                   .objects = heroWithFollower() + ", " + tunnel(1, R"("Dogs": ["@Items/Dog1"])")}));
    walk(board, Vector2::right(), 1);
    board.swipe(Vector2::right());
    handOver(board, 3);
    EXPECT_EQ(chainOf(board), (std::vector<std::string>{"Player", "Dog1", "Thief"}));
    EXPECT_EQ(rowOf(board), (std::vector<float>{6, 5, 4}));
}

/// Tunnel 1 (right) hands its three dogs to the riding follower; the hero stops one tile before tunnel 2
/// (left, DogMax 3, one dog waiting).
void leadThreeDogsUpToAFullerTree(HeroBoard& board) {
    // Dog3, Dog2 and Dog1 wait at x = 3 from the bottom up, and Dog4 waits alone above tunnel 2 at
    // x = 9. After the pick-up the chain is Dog3, Dog2, Dog1 with the hero at x = 8, so the
    // caller's next swipe to the right starts the drop-off.
    ASSERT_TRUE(board.loadAndWait(
        {.rows = {"###############", "###D###########", "###D###########", "###D#####D#####", "#HFT.....T....#",
                  "###############"},
         .legend = companionLegend(),
         .objects = heroWithFollower() + ", " + tunnel(1, R"("Dogs": ["@Items/Dog3", "@Items/Dog2", "@Items/Dog1"])") +
                    ", " + tunnel(2, R"("Direction": [-1, 0], "DogMax": 3, "Dogs": ["@Items/Dog4"])")}));
    walk(board, Vector2::right(), 1);
    board.swipe(Vector2::right());
    handOver(board, 5);
    ASSERT_EQ(rowOf(board), (std::vector<float>{8, 7, 6, 5, 4}));
}

// Three places less one waiting dog leaves room for two. Dog3, next to the hero, climbs first and
// is pushed up by Dog2, so the column reads Dog2, Dog3, Dog4 from the bottom. Dog1 stays, and the
// hero walks 1 + 2 = 3 tiles on from x = 9 to 12.
TEST(DogTunnelControllerTest, ADropOffFillsTheTunnelToItsCapacityAndTheHeroKeepsTheRest) {
    HeroBoard board;
    leadThreeDogsUpToAFullerTree(board);
    EXPECT_TRUE(dog(board, 4).sprite()->flipX) << "a waiting dog faces its tunnel's way";

    board.swipe(Vector2::right());
    board.fixture.seconds(0.1);
    EXPECT_EQ(board.hero().State, PlayerState::Waiting);
    handOver(board, 5);
    // The two dogs right behind the hero climbed on; the old one rose two tiles.
    EXPECT_EQ(at(board, "Items/Dog2"), Vector2(9.0f, 2.0f));
    EXPECT_EQ(at(board, "Items/Dog3"), Vector2(9.0f, 3.0f));
    EXPECT_EQ(at(board, "Items/Dog4"), Vector2(9.0f, 4.0f));
    const DogTunnelController& second = tunnelAt(board, 2);
    // Must hold before the entries are read by index below.
    ASSERT_EQ(second.Dogs.size(), 3u);
    EXPECT_EQ(second.Dogs[0].get(), dogObject(board, 2));
    EXPECT_EQ(second.Dogs[1].get(), dogObject(board, 3));
    EXPECT_EQ(second.Dogs[2].get(), dogObject(board, 4));
    // A dog handed over has to lose its links to the chain and gain one to its tunnel; a leftover
    // Next or Follower would still tie it to the hero.
    for (int i : {2, 3}) {
        EXPECT_EQ(dog(board, i).State, DogControllerState::Alone);
        EXPECT_EQ(dog(board, i).DogTunnel.get(), &second);
        EXPECT_FALSE(dog(board, i).Follower);
        EXPECT_FALSE(dog(board, i).Next);
        EXPECT_TRUE(dog(board, i).sprite()->flipX) << "it turned to the tunnel's way";
    }
    EXPECT_EQ(chainOf(board), (std::vector<std::string>{"Player", "Dog1", "Thief"}));
    EXPECT_EQ(rowOf(board), (std::vector<float>{12, 11, 10}));
    EXPECT_EQ(follower(board).State, FollowerControllerState::FollowDogs);
    EXPECT_EQ(board.hero().State, PlayerState::Avaiable);
    walk(board, Vector2::right(), 1);
    EXPECT_EQ(rowOf(board), (std::vector<float>{13, 12, 11}));
    EXPECT_EQ(board.fixture.log.count(engine::LogLevel::Error), 0u);
}

/// The hero leads one dog (picked up at the first tree) onto a second, empty tree pointing `secondWay`.
void leadOneDogOntoASecondTree(HeroBoard& board, const char* secondWay) {
    // The way is passed as JSON text, such as "[-1, 0]", and decides what the last swipe does. The
    // hero stands at x = 6 after the pick-up and steps onto the second tunnel at x = 7. The final
    // wait is the same whether a hand-over starts there or not.
    ASSERT_TRUE(board.loadAndWait({.rows = {"###########", "###D#######", "#HFT...T..#", "###########"},
                                   .legend = companionLegend(),
                                   .objects = heroWithFollower() + ", " + tunnel(1, R"("Dogs": ["@Items/Dog1"])") +
                                              ", " + tunnel(2, std::string(R"("Dogs": [], "Direction": )") + secondWay)}));
    walk(board, Vector2::right(), 1);
    board.swipe(Vector2::right());
    handOver(board, 3);
    ASSERT_EQ(rowOf(board), (std::vector<float>{6, 5, 4}));
    board.swipe(Vector2::right());
    handOver(board, 3);
}

// With no dog left there is nothing for the follower to trail, so it goes back from FollowDogs to
// FollowUser and its NextDog is cleared. The hero ends one tile past the tunnel, at x = 8, and the
// follower shares that tile.
TEST(DogTunnelControllerTest, ADropOffOfTheLastDogLeavesTheFollowerRidingOnTheHeroAgain) {
    HeroBoard board;
    leadOneDogOntoASecondTree(board, "[-1, 0]");
    EXPECT_EQ(at(board, "Items/Dog1"), Vector2(7.0f, 2.0f));
    EXPECT_TRUE(board.hero().Dogs.empty());
    EXPECT_EQ(board.heroPosition(), Vector2(8.0f, 1.0f));
    EXPECT_EQ(at(board, "Thief"), Vector2(8.0f, 1.0f));
    EXPECT_EQ(follower(board).State, FollowerControllerState::FollowUser);
    EXPECT_FALSE(follower(board).NextDog);
    // The raised body is the riding pose, in contrast to the place it takes behind dogs.
    EXPECT_EQ(follower(board).SpriteTransform->localPosition().y, 1.4f);
    walk(board, Vector2::right(), 1);
    EXPECT_EQ(at(board, "Thief"), Vector2(9.0f, 1.0f)) << "riding again";
    EXPECT_EQ(board.fixture.log.count(engine::LogLevel::Error), 0u);
}

// The same board with the second tunnel pointing right, the way the chain is walking. That rules
// out a drop-off, and the empty tunnel has no dogs to give either, so the swipe stays a step from
// x = 6 to 7.
TEST(DogTunnelControllerTest, NoDropOffWhileTheFollowerHeadsTheTunnelsWay) {
    HeroBoard board;
    leadOneDogOntoASecondTree(board, "[1, 0]");
    EXPECT_EQ(board.hero().State, PlayerState::Avaiable);
    EXPECT_EQ(rowOf(board), (std::vector<float>{7, 6, 5})) << "one plain step over the tree";
    EXPECT_TRUE(tunnelAt(board, 2).Dogs.empty());
    EXPECT_EQ(chainOf(board), (std::vector<std::string>{"Player", "Dog1", "Thief"}));
}

TEST(DogTunnelControllerTest, AHandOverKeepsTheWayItReadAtItsStartThoughTheTreeTurnsMeanwhile) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait({.rows = {"##########", "###D######", "###D######", "#HFT.....#", "##########"},
                                   .legend = companionLegend(),
                                   .objects = heroWithFollower() + ", " + tunnel(1, R"("Dogs": ["@Items/Dog2", "@Items/Dog1"])")}));
    walk(board, Vector2::right(), 1);
    board.swipe(Vector2::right());
    board.fixture.seconds(0.3);
    // Turns the tunnel 0.3 seconds after the swipe, in the middle of the hand-over. Reading the
    // direction again from here on could send the pieces to the wrong side; the row and chain must
    // come out as in the undisturbed pick-up.
    tunnelAt(board, 1).ChangeDirection(false);
    handOver(board, 4);
    EXPECT_EQ(rowOf(board), (std::vector<float>{7, 6, 5, 4}));
    EXPECT_EQ(chainOf(board), (std::vector<std::string>{"Player", "Dog2", "Dog1", "Thief"}));
}

// Walking left, the follower is in front and reaches the tunnel at x = 8 first. The new dogs
// therefore join at the hero's end: Dog2, the lowest, next to the old Dog3, and Dog1 beside the
// hero. The follower walks 3 + 2 = 5 tiles to x = 3 and the hero stops at 7.
TEST(DogTunnelControllerTest, AFollowerLedPickUpPutsTheNewDogsNextToTheHeroAndALaterDropOffTakesTheRightOne) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait(
        {.rows = {"###############", "########D######", "########D######", "#.......T.FDH.#", "###############"},
         .legend = companionLegend(),
         .objects = heroWithFollower() + R"(,
            {"path": "Player", "components": {"PlayerController": {"Dogs": ["@Items/Dog3"]}}},
            {"path": "Thief", "components": {"FollowerController": {"State": "FollowDogs", "NextDog": "@Items/Dog3"}}},
            {"path": "Items/Dog3", "components": {"DogController": {"State": "Follow", "Next": "@Player", "Previous": "@Thief"}}}, )" +
                    tunnel(1, R"("Direction": [-1, 0], "DogMax": 1, "Dogs": ["@Items/Dog2", "@Items/Dog1"])")}));
    // The board entries above set State, Next and Previous of the dog; its link to the hero as the
    // one it follows is made here, before the first step. chainOf checks that link too.
    dog(board, 3).ConnectFollower(engine::InterfaceRef<sixrealms::IFollower>(&board.hero()));
    // Two go-back steps: the follower walks in front, into the tunnel the way it points.
    walk(board, Vector2::left(), 1);
    ASSERT_EQ(at(board, "Thief"), Vector2(9.0f, 1.0f));
    board.swipe(Vector2::left());
    handOver(board, 5);
    EXPECT_EQ(chainOf(board), (std::vector<std::string>{"Player", "Dog1", "Dog2", "Dog3", "Thief"}));
    EXPECT_EQ(rowOf(board), (std::vector<float>{7, 6, 5, 4, 3}));
    EXPECT_EQ(follower(board).NextDog.get(), dogObject(board, 3)) << "still the old tail dog";

    // The hero leads back against the tunnel: the one dog it takes is the one next to the hero.
    board.swipe(Vector2::right());
    // The pick-up emptied the tunnel, so DogMax 1 leaves room for one dog: Dog1, the hero's
    // neighbour. Two dogs remain, and the hero goes 2 + 2 = 4 tiles on from x = 8 to 12.
    handOver(board, 5);
    EXPECT_EQ(at(board, "Items/Dog1"), Vector2(8.0f, 2.0f));
    ASSERT_EQ(tunnelAt(board, 1).Dogs.size(), 1u);
    EXPECT_EQ(chainOf(board), (std::vector<std::string>{"Player", "Dog2", "Dog3", "Thief"}));
    EXPECT_EQ(rowOf(board), (std::vector<float>{12, 11, 10, 9}));
    walk(board, Vector2::right(), 1);
    EXPECT_EQ(rowOf(board), (std::vector<float>{13, 12, 11, 10}));
    EXPECT_EQ(board.fixture.log.count(engine::LogLevel::Error), 0u);
}

// The tunnel has room for two, but the second dog does not arrive. Dog3 climbs on alone, so Dog4
// may rise by one tile and not by two; otherwise the column would have a hole.
TEST(DogTunnelControllerTest, ADropOffTileWithoutADogIsSkippedWithOneErrorAndTheChainStaysLinked) {
    HeroBoard board;
    leadThreeDogsUpToAFullerTree(board);
    // The second dog of the chain misses the next step, so the tile behind the first one holds none.
    dog(board, 2).State = DogControllerState::Alone;
    board.swipe(Vector2::right());
    handOver(board, 5);
    EXPECT_EQ(board.fixture.log.count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(board.fixture.log.contains("DogTunnel2\" finds no dog", engine::LogLevel::Error));
    EXPECT_EQ(at(board, "Items/Dog3"), Vector2(9.0f, 2.0f));
    EXPECT_EQ(at(board, "Items/Dog4"), Vector2(9.0f, 3.0f)) << "the column rose by the one newcomer";
    EXPECT_EQ(tunnelAt(board, 2).Dogs.size(), 2u);
    // Dog2 missed its turn and stays with the hero. chainOf also expects the Follow state of it,
    // so the hand-over has to bring it back from Alone and join it to the hero in Dog3's place.
    EXPECT_EQ(chainOf(board), (std::vector<std::string>{"Player", "Dog2", "Dog1", "Thief"}));
    EXPECT_EQ(board.hero().State, PlayerState::Avaiable);
}

// The switch lies at (4, 1), right of the hero, and the tunnel behind it at (2, 1). Stepping onto
// the switch turns the tunnel, its sprite and the waiting dog together; stepping off does not
// count.
TEST(DogTunnelControllerTest, EachPassageOverTheSwitchTurnsTheTunnelAndTwoLeaveItAsItWas) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait(
        {.rows = {"#######", "##D####", "#FTHS.#", "#######"}, .legend = companionLegend(),
         .objects = heroWithFollower() + R"(, {"path": "Items/DogTunnelSwitch", "components": {"DogTunnelDirectionController": {
                 "IsRight": true, "DogTunnelController": "@Items/DogTunnel1"}}}, )" +
                    tunnel(1, R"("Dogs": ["@Items/Dog1"])")}));
    DogTunnelController& t = tunnelAt(board, 1);
    engine::SpriteRenderer& look = board.fixture.component<engine::SpriteRenderer>("Items/DogTunnel1");
    const auto& lever = board.fixture.component<sixrealms::DogTunnelDirectionController>("Items/DogTunnelSwitch");
    ASSERT_EQ(look.sprite, "dog_tree_right");
    walk(board, Vector2::right(), 1);
    EXPECT_EQ(t.Direction, Vector2(-1.0f, 0.0f));
    EXPECT_EQ(look.sprite, "dog_tree_left");
    EXPECT_FALSE(lever.IsRight);
    EXPECT_TRUE(dog(board, 1).sprite()->flipX);
    // Off the switch to x = 5 and back onto it: the second passage. The trigger count of 2 below
    // shows that leaving did not add a third.
    walk(board, Vector2::right(), 1);
    walk(board, Vector2::left(), 1);
    EXPECT_EQ(t.Direction, Vector2(1.0f, 0.0f));
    EXPECT_EQ(look.sprite, "dog_tree_right");
    EXPECT_FALSE(dog(board, 1).sprite()->flipX);
    EXPECT_EQ(board.fixture.component<engine::Animator>("Items/DogTunnelSwitch").triggerCount("IsActive"), 2);
    EXPECT_EQ(board.fixture.log.count(engine::LogLevel::Error), 0u);
}

// The pick-up at x = 3 carries the hero 1 + 2 = 3 tiles, over the second tunnel at x = 5 and onto
// the switch at x = 6. These steps belong to the hand-over, so tunnel 1 must still point right and
// tunnel 2 keep its dog.
TEST(DogTunnelControllerTest, TheSwitchAndASecondTunnelWithinAHandOversWalkDoNotFire) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait(
        {.rows = {"##########", "###D.D####", "#HFT.TS..#", "##########"}, .legend = companionLegend(),
         .objects = heroWithFollower() + R"(, {"path": "Items/DogTunnelSwitch", "components": {
                 "DogTunnelDirectionController": {"IsRight": true, "DogTunnelController": "@Items/DogTunnel1"}}}, )" +
                    tunnel(1, R"("Dogs": ["@Items/Dog1"])") + ", " + tunnel(2, R"("Dogs": ["@Items/Dog2"])")}));
    walk(board, Vector2::right(), 1);
    board.swipe(Vector2::right());
    handOver(board, 3);
    EXPECT_EQ(board.heroPosition(), Vector2(6.0f, 1.0f)) << "walked over the second tunnel onto the switch";
    EXPECT_EQ(tunnelAt(board, 1).Direction, Vector2(1.0f, 0.0f));
    EXPECT_EQ(tunnelAt(board, 2).Dogs.size(), 1u);
    // Dog2 would appear in this list if the second tunnel had joined in during the walk.
    EXPECT_EQ(chainOf(board), (std::vector<std::string>{"Player", "Dog1", "Thief"}));
}

}  // namespace
}  // namespace companiontest
