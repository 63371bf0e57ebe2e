// DogTunnelPairingTest.cpp: pairing enemies at dog tunnels: the partner made for a lone enemy, pick-ups, drop-offs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/Character/DogController.hpp"
#include "Scripts/Enemies/EnemyPairingController.hpp"
#include "Scripts/Items/DogTunnelController.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/view/Animator.hpp"
#include "tests/Scripts/Enemies/EnemyBoard.hpp"
#include "tests/Scripts/Enemies/PairingBoard.hpp"

namespace enemytest {
namespace {

using engine::Vector2;
using sixrealms::DogController;
using sixrealms::DogControllerState;
using sixrealms::DogTunnelController;
using sixrealms::EnemyPairingController;
using sixrealms::EnemyPairState;

// Loads small boards drawn as text, each with one dog tunnel, and walks pairing enemies into it.
// The helper functions build the JSON that gives enemies, dogs and tunnel their starting links,
// and TunnelBoard joins that text to the drawn rows and looks the pieces up again by path. Most
// cases step the scene until an enemy is Waiting, which means the tunnel is walking it, then until
// that state ends, and compare roles, tiles, dog lists and neighbour links. A board has to be
// loaded before its accessors are used.
std::string tunnel(const std::string& fields) {
    // The template field ends in a comma, so the caller has to bring at least one more field.
    return refine("Items/DogTunnel1", "DogTunnelController",
                  R"("EnemyPairingTemplate": "prefabs/EnemyPairingPartner.json", )" + fields);
}

/// The pairing legend and 'T' the tunnel "DogTunnel1" (and what a case adds to the legend).
struct TunnelBoard : EnemyBoard {
    // Pasted directly after the 'T' entry, so a non-empty value has to start with a comma, and it
    // has to be set before loadTunnel().
    std::string extraLegend;
    ::testing::AssertionResult loadTunnel(std::vector<std::string> rows, const std::string& objects) {
        // Legends that lay a rail refer to this file by path, so it is added before load() reads
        // the board.
        fixture.addFile("prefabs/TestRail.json", testRailPrefab());
        Board board{std::move(rows)};
        // The single numbered tunnel of a board becomes "Items/DogTunnel1", the path that tunnel()
        // and tunnelController() use.
        board.legend = pairingLegend() + R"(, "T": {"prefab": "prefabs/DogTunnel.json", "numbered": true})" + extraLegend;
        board.objects = objects;
        return load(board);
    }
    EnemyPairingController& main() { return component<EnemyPairingController>(mainPath); }
    // Looks the partner up anew on every call and gives null while there is none, so a case can
    // ask before it is made and after it is destroyed. A pointer kept from here is good only as
    // long as the partner lives.
    EnemyPairingController* partner() {
        engine::GameObject* found = fixture.find(partnerPath);
        return found ? found->getComponent<EnemyPairingController>() : nullptr;
    }
    DogController& dog(int n) { return component<DogController>("Items/Dog" + std::to_string(n)); }
    engine::GameObject* dogObject(int n) { return &object("Items/Dog" + std::to_string(n)); }
    DogTunnelController& tunnelController() { return component<DogTunnelController>("Items/DogTunnel1"); }
    // The qualified name is needed: inside the class the plain name finds this one-argument member
    // and hides the free function.
    std::size_t linesWith(std::string_view fragment) { return enemytest::linesWith(fixture.log, fragment); }
    // Plain pointers let a whole dog list be compared by identity and order in one expectation.
    std::vector<const engine::GameObject*> objectsOf(const std::vector<engine::Ref<engine::GameObject>>& refs) {
        std::vector<const engine::GameObject*> out;
        for (const auto& r : refs) out.push_back(r.get());
        return out;
    }
};

// Walks one enemy from the left into a tunnel holding two dogs. The walk ends with the partner on
// the tile after the tunnel, the dogs on the next two and the main enemy in front: with the tunnel
// at x = 3 that is 4, then 5 and 6, then 3 + 2 dogs + 2 = 7.
TEST(DogTunnelPairingTest, ALoneMainEnemyPicksUpTwoDogsAndGetsAHiddenPartnerThatClosesTheChain) {
    TunnelBoard board;
    // Rows run from the top down and the last one is y = 0, so the enemy starts at (1, 1) and the
    // tunnel is at (3, 1). Dogs are numbered in reading order: Dog1 is the upper one at (3, 3) and
    // Dog2 the lower one at (3, 2), which is why Dog2 comes first in the tunnel's list.
    ASSERT_TRUE(board.loadTunnel({"###########", "###D#######", "###D#######", "#E.T......#", "###########"},
                                 mainFields(R"("MovementCounter": 4)") + ", " +
                                     tunnel(R"("Dogs": ["@Items/Dog2", "@Items/Dog1"])")));
    ASSERT_TRUE(board.stepUntil([&] { return board.main().State == EnemyPairState::Waiting; }));
    EnemyPairingController* partner = board.partner();
    ASSERT_NE(partner, nullptr) << "the partner is made from the template under Enemies";
    EXPECT_EQ(partner->gameObject().name(), "EnemyPairingPartner");
    EXPECT_EQ(partner->gameObject().position().xy(), Vector2(3.0f, 1.0f)) << "one tile ahead, on whole tiles";
    // A zero scale is what hides the new partner: it already exists, waits and is linked both
    // ways, but shows nothing until the walk begins.
    EXPECT_EQ(partner->gameObject().localScale(), engine::Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(partner->State, EnemyPairState::Waiting);
    EXPECT_EQ(partner->PairController.get(), &board.main());
    EXPECT_EQ(board.main().PairController.get(), partner);
    EXPECT_EQ(board.tunnelController().moveTime(), DogTunnelController::enemiesMoveTime);
    board.fixture.seconds(0.07);
    EXPECT_EQ(partner->gameObject().localScale(), engine::Vector3::one()) << "shown once the walk starts";

    ASSERT_TRUE(board.stepUntil([&] { return board.main().State != EnemyPairState::Waiting; }, 100));
    EXPECT_EQ(board.main().State, EnemyPairState::Directer);
    EXPECT_EQ(partner->State, EnemyPairState::Follower);
    EXPECT_EQ(board.main().gameObject().position().xy(), Vector2(7.0f, 1.0f));
    // The main enemy's tile is checked at once; the dogs and the partner get a moment to finish
    // their last step before theirs are read.
    board.fixture.seconds(0.1);
    EXPECT_EQ(board.positionOf("Items/Dog2"), Vector2(6.0f, 1.0f)) << "t0 right behind the main enemy";
    EXPECT_EQ(board.positionOf("Items/Dog1"), Vector2(5.0f, 1.0f));
    EXPECT_EQ(partner->gameObject().position().xy(), Vector2(4.0f, 1.0f)) << "on the tile after the tunnel";
    EXPECT_EQ(board.main().AttachedDog.get(), board.dogObject(2));
    EXPECT_EQ(partner->AttachedDog.get(), board.dogObject(1));
    const std::vector<const engine::GameObject*> both{board.dogObject(2), board.dogObject(1)};
    // Both enemies hold the same list in the same order, counted from the main enemy's end, so the
    // first entry is its neighbour and the last one the partner's.
    EXPECT_EQ(board.objectsOf(board.main().Dogs), both);
    EXPECT_EQ(board.objectsOf(partner->Dogs), both) << "each dog once in each list";
    EXPECT_EQ(board.main().AtachedCount(), 4);
    EXPECT_TRUE(board.tunnelController().Dogs.empty());
    for (int n : {1, 2}) {
        EXPECT_TRUE(board.dog(n).DeathTouchBoxCollider->enabled()) << "Dog" << n << " is deadly now";
        EXPECT_TRUE(board.dog(n).AnimationControl->getBool("IsEnemy")) << "Dog" << n;
        // Follower names the main enemy for both dogs, even for Dog1, whose direct neighbours are
        // Dog2 and the partner.
        EXPECT_EQ(board.dog(n).Follower.component(), &board.main()) << "Dog" << n;
    }
    // Next leads toward the main enemy and Previous toward the partner. The chains built by
    // leftChain() and backwardsChain() keep the same rule, whichever end leads.
    EXPECT_EQ(board.dog(2).Next.get(), &board.main().gameObject());
    EXPECT_EQ(board.dog(1).Previous.get(), &partner->gameObject());
    EXPECT_FALSE(partner->PreattachedDogs);

    // The chain walks on behind its leader.
    ASSERT_TRUE(board.stepUntil([&] { return board.main().gameObject().position().x == 9.0f; }));
    board.fixture.seconds(0.1);
    // Main moved from 7 to 9, so the partner moved from 4 to 6: with two dogs between them the
    // ends stay three tiles apart.
    EXPECT_EQ(partner->gameObject().position().xy(), Vector2(6.0f, 1.0f));
}

/// main heading left at x = 5 with Dog1 behind it and the partner closing the chain.
/// (The partner's AttachedDog and the dog's State given: a dog that stays Alone keeps its place.)
std::string leftChain(const std::string& tunnelFields, const std::string& partnerDog = R"("@Items/Dog1")",
                      const std::string& dogState = "Follow") {
    // The links have to agree on all sides: the enemies name each other as PairController, both
    // list Dog1, and Dog1 names both as neighbours. partnerDog is pasted in as raw JSON, so a path
    // brings its own quotes and null comes without them, while dogState gets its quotes here.
    return mainFields(R"("MovementCounter": 4, "CurrentDirection": [-1, 0], "PreattachedDogs": true,
                         "PairController": "@Enemies/EnemyPairingPartner", "AttachedDog": "@Items/Dog1",
                         "Dogs": ["@Items/Dog1"])") +
           ", " +
           refine(partnerPath, "EnemyPairingController",
                  R"("State": "Follower", "CurrentDirection": [-1, 0], "PairController": "@Enemies/EnemyPairingMain",
                     "Dogs": ["@Items/Dog1"], "AttachedDog": )" + partnerDog) +
           ", " +
           refine("Items/Dog1", "DogController",
                  R"("moveTime": 0.05, "Next": "@Enemies/EnemyPairingMain", "Previous": "@Enemies/EnemyPairingPartner",
                     "State": ")" + dogState + "\"") +
           ", " + tunnel(tunnelFields);
}

// The chain comes from the right with the tunnel at x = 3 and one free tile above it at (3, 2) for
// the dog. Once its one dog is gone there is nothing left to hold the pair together, so the
// partner goes too and the main enemy's links are cleared.
TEST(DogTunnelPairingTest, ADropOffOfTheLastDogDissolvesThePairAndTheMainEnemyGoesOnAlone) {
    TunnelBoard board;
    ASSERT_TRUE(board.loadTunnel({"##########", "###.######", "#..T.EDP.#", "##########"}, leftChain(R"("Dogs": [])")));
    ASSERT_TRUE(board.stepUntil([&] { return board.main().State == EnemyPairState::Waiting; }));
    EXPECT_EQ(board.partner()->State, EnemyPairState::Waiting);
    ASSERT_TRUE(board.stepUntil([&] { return board.main().State != EnemyPairState::Waiting; }, 100));
    EXPECT_EQ(board.main().State, EnemyPairState::Directer);
    // Read in the very step the walk ends, because the enemy moves on afterwards; the last check
    // of this case can therefore set only an upper bound on x.
    EXPECT_EQ(board.positionOf(mainPath), Vector2(2.0f, 1.0f)) << "on the tile before the tunnel";
    board.fixture.seconds(0.1);
    EXPECT_EQ(board.partner(), nullptr) << "the partner is destroyed";
    EXPECT_FALSE(board.main().PairController);
    EXPECT_FALSE(board.main().AttachedDog);
    EXPECT_FALSE(board.main().GoBack);
    EXPECT_EQ(board.positionOf("Items/Dog1"), Vector2(3.0f, 2.0f)) << "the dog climbed onto the tunnel";
    EXPECT_EQ(board.dog(1).State, DogControllerState::Alone);
    EXPECT_FALSE(board.dog(1).DeathTouchBoxCollider->enabled()) << "harmless again";
    EXPECT_FALSE(board.dog(1).Follower);
    EXPECT_EQ(board.objectsOf(board.tunnelController().Dogs), std::vector<const engine::GameObject*>{board.dogObject(1)});
    EXPECT_LE(board.main().gameObject().position().x, 2.0f) << "it walks on past the tunnel";
}

/// After a role swap the partner leads the chain left, backwards (GoBack): the dogs step onto their Previous
/// link, the one toward it. The chain: partner, Dog`nearPartner`, Dog`nearMain`, main; and the tunnel's fields.
std::string backwardsChain(int nearPartner, int nearMain, const std::string& tunnelFields) {
    const std::string a = "\"@Items/Dog" + std::to_string(nearPartner) + "\"";
    const std::string b = "\"@Items/Dog" + std::to_string(nearMain) + "\"";
    // Listed from the main enemy's end, as in a chain made by the tunnel: backwardsChain(1, 2,
    // ...) gives Dog2, Dog1 to both enemies.
    const std::string dogs = "[" + b + ", " + a + "]";
    // The main enemy is the Follower here, so MovementCounter and PreattachedDogs go to the
    // partner, the one that leads.
    return mainFields(R"("State": "Follower", "CurrentDirection": [-1, 0], "GoBack": true,
                         "PairController": "@Enemies/EnemyPairingPartner", "AttachedDog": )" + b + R"(, "Dogs": )" + dogs) +
           ", " +
           refine(partnerPath, "EnemyPairingController",
                  R"("MovementCounter": 4, "CurrentDirection": [-1, 0], "PreattachedDogs": true, "GoBack": true,
                     "PairController": "@Enemies/EnemyPairingMain", "AttachedDog": )" + a + R"(, "Dogs": )" + dogs) +
           ", " +
           refine("Items/Dog" + std::to_string(nearPartner), "DogController",
                  R"("State": "Follow", "moveTime": 0.05, "Previous": "@Enemies/EnemyPairingPartner", "Next": )" + b) +
           ", " +
           refine("Items/Dog" + std::to_string(nearMain), "DogController",
                  R"("State": "Follow", "moveTime": 0.05, "Next": "@Enemies/EnemyPairingMain", "Previous": )" + a) +
           ", " + tunnel(tunnelFields);
}

// The tunnel at x = 6 has room for one dog and takes Dog1, the one nearest the leading partner.
// The shortened chain ends with its tail on the tile before the tunnel: main at 5, Dog2 at 4 and
// the partner in front at 3.
TEST(DogTunnelPairingTest, ADropOffThatLeavesDogsWithGoBackGivesTheLeadToThePartner) {
    TunnelBoard board;
    // Main's list: Dog2 next to the main enemy, Dog1 next to the partner.
    const std::string objects = backwardsChain(1, 2, R"("DogMax": 1, "Dogs": [])");
    ASSERT_TRUE(board.loadTunnel({"##############", "######.#######", "#.....T.PDDE.#", "##############"}, objects));
    // Keeping a reference is fine in this case, since a dog remains in the chain and the partner
    // is therefore not destroyed.
    EnemyPairingController& leader = *board.partner();
    ASSERT_TRUE(board.stepUntil([&] { return leader.State == EnemyPairState::Waiting; }));
    EXPECT_EQ(board.main().State, EnemyPairState::Waiting);
    ASSERT_TRUE(board.stepUntil([&] { return leader.State != EnemyPairState::Waiting; }, 100));
    EXPECT_EQ(leader.State, EnemyPairState::Directer) << "GoBack: the partner leads on";
    EXPECT_EQ(board.main().State, EnemyPairState::Follower);
    EXPECT_EQ(board.objectsOf(board.main().Dogs), std::vector<const engine::GameObject*>{board.dogObject(2)});
    EXPECT_EQ(board.objectsOf(leader.Dogs), std::vector<const engine::GameObject*>{board.dogObject(2)});
    EXPECT_EQ(board.dog(2).Previous.get(), &leader.gameObject());
    EXPECT_EQ(leader.AttachedDog.get(), board.dogObject(2)) << "the last of its dogs, with GoBack";
    EXPECT_EQ(board.objectsOf(board.tunnelController().Dogs), std::vector<const engine::GameObject*>{board.dogObject(1)});
    // Short enough that the chain still stands where the tunnel left it; a longer wait would let
    // the leader step on.
    board.fixture.seconds(0.02);
    EXPECT_EQ(board.positionOf(partnerPath), Vector2(3.0f, 1.0f));
    EXPECT_EQ(board.positionOf("Items/Dog2"), Vector2(4.0f, 1.0f));
    EXPECT_EQ(board.positionOf(mainPath), Vector2(5.0f, 1.0f));
}

// The lists and links claim a dog between the enemies, but the tile between them, x = 8, is empty.
// The walk still has to end: the pair stays together, the dog stays in the main enemy's list, the
// tunnel gains nothing and the log gets a single line.
TEST(DogTunnelPairingTest, ADropOffTileWithoutADogTakesNoneAndSaysSoOnce) {
    TunnelBoard board;
    // The chain's dog stands walled in far from the tunnel's row.
    ASSERT_TRUE(board.loadTunnel({"############", "##########D#", "#####.######", "#....T.E.P.#", "############"},
                                 leftChain(R"("Dogs": [])", "null", "Alone")));
    ASSERT_TRUE(board.stepUntil([&] { return board.main().State == EnemyPairState::Waiting; }));
    ASSERT_TRUE(board.stepUntil([&] { return board.main().State != EnemyPairState::Waiting; }, 100));
    EXPECT_TRUE(board.tunnelController().Dogs.empty());
    EXPECT_EQ(board.linesWith("finds no dog"), 1u);
    ASSERT_NE(board.partner(), nullptr);
    EXPECT_EQ(board.objectsOf(board.main().Dogs), std::vector<const engine::GameObject*>{board.dogObject(1)});
    EXPECT_EQ(board.main().State, EnemyPairState::Directer);
}

TEST(DogTunnelPairingTest, ATemplateNamedLikeTheMainEnemyOrMissingGivesNoPartnerAndOneLine) {
    struct Case {
        const char* name;
        std::string templateField;
        const char* line;
    };
    // The field text goes in front of "Dogs", so each entry ends with a comma.
    const Case cases[] = {
        {"named Main", R"("EnemyPairingTemplate": "prefabs/TestMainCopy.json", )", "is named with \"Main\""},
        {"no template", R"("EnemyPairingTemplate": null, )", "has no EnemyPairingTemplate"},
    };
    for (const Case& c : cases) {
        // A new board for each case starts with its own log, so the count of one belongs to that
        // case alone.
        TunnelBoard board;
        // Differs from the ordinary pairing enemy in its name only, so the name has to be what
        // makes the tunnel refuse it.
        board.fixture.addFile("prefabs/TestMainCopy.json",
                              R"({"prefab": "prefabs/EnemyPairing.json", "name": "EnemyPairingMainCopy"})");
        ASSERT_TRUE(board.loadTunnel({"###########", "###D#######", "#E.T......#", "###########"},
                                     mainFields(R"("MovementCounter": 4)") + ", " +
                                         refine("Items/DogTunnel1", "DogTunnelController",
                                                c.templateField + R"("Dogs": ["@Items/Dog1"])")))
            << c.name;
        // A fixed time instead of a wait for Waiting, since a tunnel that cannot make a partner
        // does not take the enemy over.
        board.fixture.seconds(0.5);
        EXPECT_EQ(board.linesWith(c.line), 1u) << c.name;
        EXPECT_EQ(board.fixture.find("Enemies/EnemyPairingMainCopy"), nullptr) << c.name;
        EXPECT_FALSE(board.main().PairController) << c.name;
        EXPECT_EQ(board.objectsOf(board.tunnelController().Dogs),
                  std::vector<const engine::GameObject*>{board.dogObject(1)})
            << c.name << ": the dog stays on the tunnel";
        EXPECT_NE(board.main().State, EnemyPairState::Waiting) << c.name << ": the enemy walks on";
    }
}

TEST(DogTunnelPairingTest, AHandOverDuringAMoveAPauseOrACarTileHoldsTheEnemyUntilTheWalkEnds) {
    // The tunnel takes the enemy over (Waiting) while one of its own routines still runs: the move onto the tree
    // on the step before a pause was due, the pause itself (the enemy stands on the tree with its pause due, and
    // the contact lands in the same physics step as the decision), a car tile ending on a tree laid on rails.
    // Whatever that routine finds at its end, the enemy stays Waiting until the tunnel's walk is over and only
    // the tunnel walks it: T + 3 tiles for one dog. (The car tile's glide, 0.15 s, is still running when the
    // tunnel's walk starts, so that walk ends off the tile grid; only the hold is checked there.)
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        const char* fields;
        bool endsOnTheGrid;
    };
    // All three boards put the tunnel at x = 2 with one dog above it, so the walk ends with the
    // partner at 3, the dog at 4 and the main enemy at 5.
    const Case cases[] = {
        {"a move before the pause", {"###########", "##D########", "#ET.......#", "###########"},
         R"("MovementCounter": 2)", true},
        {"the pause", {"###########", "##D########", "#.X.......#", "###########"}, R"("MovementCounter": 1)", true},
        {"a car tile", {"###########", "##D########", "#QY.......#", "###########"}, R"("MovementCounter": 4)", false},
    };
    for (const Case& c : cases) {
        TunnelBoard board;
        // 'X' puts the main enemy on the tunnel's own tile under its usual name and parent, so
        // mainPath still finds it on a board without an 'E'. 'Y' lays the tunnel on a rail for the
        // car tile.
        board.extraLegend = R"(, "X": [{"prefab": "prefabs/DogTunnel.json", "numbered": true},
                                      {"prefab": "prefabs/EnemyPairing.json", "name": "EnemyPairingMain", "parent": "Enemies"}],
                              "Y": ["prefabs/TestRail.json", {"prefab": "prefabs/DogTunnel.json", "numbered": true}])";
        ASSERT_TRUE(board.loadTunnel(c.rows, mainFields(c.fields) + ", " + tunnel(R"("Dogs": ["@Items/Dog1"])")))
            << c.name;
        ASSERT_TRUE(board.stepUntil([&] { return board.main().State == EnemyPairState::Waiting; })) << c.name;
        bool heldThroughout = true;
        ASSERT_TRUE(board.stepUntil([&] {
            // The end of the walk is read from the partner becoming Follower, not from the main
            // enemy leaving Waiting, because an early release of the main enemy is exactly what
            // this case has to catch. The step in which the walk ends is left out of the check.
            const bool ended = board.partner() && board.partner()->State == EnemyPairState::Follower;
            if (!ended) heldThroughout = heldThroughout && board.main().State == EnemyPairState::Waiting;
            return ended;
        }, 100)) << c.name;
        EXPECT_TRUE(heldThroughout) << c.name << ": nothing handed it back before the walk ended";
        EXPECT_NE(board.main().State, EnemyPairState::Waiting) << c.name;
        if (c.endsOnTheGrid) {
            EXPECT_EQ(board.positionOf(mainPath), Vector2(5.0f, 1.0f)) << c.name << ": the tunnel alone walked it";
        }
    }
}

// With Direction set to the left, a chain heading left picks dogs up; the drop-off cases leave
// that field out and approach from the same side. The new dogs join behind the old ones, at the
// tail, so the order from the leader is Dog3, Dog4, Dog2, Dog1, main.
TEST(DogTunnelPairingTest, APartnerLeadingTheChainBackwardsTakesTheNewDogsAtTheMainEnemysEnd) {
    TunnelBoard board;
    // The partner leads left (GoBack); its chain: partner x=12, Dog3, Dog4, main x=15. The tree at x=10 points
    // left with Dog2 (lowest) and Dog1 on it.
    const std::string objects = backwardsChain(3, 4, R"("Direction": [-1, 0], "Dogs": ["@Items/Dog2", "@Items/Dog1"])");
    ASSERT_TRUE(board.loadTunnel({"###################", "##########D########", "##########D########",
                                  "#.........T.PDDE..#", "###################"},
                                 objects));
    EnemyPairingController& leader = *board.partner();
    ASSERT_TRUE(board.stepUntil([&] { return leader.State == EnemyPairState::Waiting; }));
    ASSERT_TRUE(board.stepUntil([&] { return leader.State != EnemyPairState::Waiting; }, 100));
    EXPECT_EQ(leader.State, EnemyPairState::Directer) << "the partner leads on";
    EXPECT_EQ(board.main().State, EnemyPairState::Follower);
    EXPECT_TRUE(leader.GoBack);
    const std::vector<const engine::GameObject*> chain{board.dogObject(1), board.dogObject(2), board.dogObject(4),
                                                       board.dogObject(3)};
    EXPECT_EQ(board.objectsOf(board.main().Dogs), chain) << "from the main enemy's end";
    EXPECT_EQ(board.objectsOf(leader.Dogs), chain);
    EXPECT_EQ(leader.AttachedDog.get(), board.dogObject(3)) << "its own dog stays next to it";
    EXPECT_EQ(board.main().AttachedDog.get(), board.dogObject(1));
    // The seam between old and new dogs: Dog4 used to have the main enemy as its Next and now has
    // Dog2, and Dog2 points back to Dog4.
    EXPECT_EQ(board.dog(4).Next.get(), board.dogObject(2));
    EXPECT_EQ(board.dog(2).Previous.get(), board.dogObject(4));
    EXPECT_EQ(board.dog(2).Next.get(), board.dogObject(1));
    EXPECT_EQ(board.dog(1).Next.get(), &board.main().gameObject());
    EXPECT_EQ(board.dog(3).Previous.get(), &leader.gameObject());

    // Two tiles on, the chain still walks as one, a tile apart, in order behind its leader.
    const float start = board.positionOf(partnerPath).x;
    ASSERT_TRUE(board.stepUntil([&] { return board.positionOf(partnerPath).x <= start - 2.0f; }, 200));
    board.fixture.seconds(0.1);
    // Read again after the wait, since the leader may have moved on. The others are measured from
    // here: with the leader at x = 3, Dog3 would be at 4 and the main enemy at 8.
    const float at = board.positionOf(partnerPath).x;
    const char* order[] = {"Items/Dog3", "Items/Dog4", "Items/Dog2", "Items/Dog1", mainPath};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(board.positionOf(order[i]), Vector2(at + static_cast<float>(i + 1), 1.0f)) << order[i];
    }
}

}  // namespace
}  // namespace enemytest
