// EnemyMagnetControllerTest.cpp: the pull, the tile time table in single precision, coasting and turning.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Scripts/Enemies/EnemyMagnetController.hpp"
#include "Scripts/Scenes/MagicStickButtonScript.hpp"
#include "tests/Scripts/Player/HeroBoard.hpp"

namespace enemytest {
namespace {

using engine::Vector2;
using herotest::Board;
using herotest::HeroBoard;
using sixrealms::EnemyMagnetController;
using sixrealms::EnemyMagnetState;
using sixrealms::EnemyMagnetType;
using sixrealms::MagicStickButtonScript;

/// One completed tile move: where it ended and the tile time and momentum it left.
struct Move {
    Vector2 end;
    float moveTime;
    float moveStack;
    EnemyMagnetState state;
};

/// A board with a magnet 'M' (its type given), the magic stick button, enemy walls 'W' and following enemies 'f'.
struct MagnetBoard : HeroBoard {
    ::testing::AssertionResult loadMagnet(std::vector<std::string> rows, EnemyMagnetType type) {
        Board board{std::move(rows)};
        board.legend = R"("M": {"prefab": "prefabs/EnemyMagnet.json", "parent": "Enemies",
                                "components": {"EnemyMagnetController": {"MagnetType": ")" +
                       std::string(engine::enumName(type)) + R"("}}},
            "W": {"components": {"EnemyWallController": {}}},
            "f": {"prefab": "prefabs/EnemyFollowing.json", "parent": "Enemies"})";
        board.objects = R"({"prefab": "prefabs/MagicStickButton.json"})";
        board.mapParents = R"([{"name": "Enemies", "tag": "Enemies"}])";
        return loadAndWait(board);
    }
    EnemyMagnetController& magnet() { return *fixture.world.findWithTag("Enemies")->getComponentInChildren<EnemyMagnetController>(); }
    Vector2 magnetPosition() { return magnet().gameObject().position().xy(); }
    Vector2 stickCentre() { return *MagicStickButtonScript::screenCentre(fixture.world); }
    void holdStick() { fixture.pointerDown(stickCentre(), 0); }
    void lowerStick() { fixture.pointerUp(stickCentre(), 0); }

    /// Runs physics steps until `count` more tile moves have ended, a move ends in `Waiting`, or the time runs
    /// out, calling `atEnd` after each with the move's number (from 1).
    std::vector<Move> runMoves(int count, const std::function<void(int)>& atEnd = {}, double limit = 30.0) {
        std::vector<Move> moves;
        bool moving = magnet().State == EnemyMagnetState::Locked;
        const double until = fixture.world.clock().time() + limit;
        while (static_cast<int>(moves.size()) < count && fixture.world.clock().time() < until) {
            fixture.physicsStep();
            const bool now = magnet().State == EnemyMagnetState::Locked;
            if (moving && !now) {
                moves.push_back({magnetPosition(), magnet().moveTime(), magnet().moveStack(), magnet().State});
                if (atEnd) atEnd(static_cast<int>(moves.size()));
                if (moves.back().state == EnemyMagnetState::Waiting) break;
            }
            moving = now;
        }
        return moves;
    }
};


/// The magnet's row below the hero's, walled off from it: the pull runs along the row, never up.
const std::vector<std::string> longRow{"#####################", "#..................H#", "#####################",
                                       "#M..................#", "#####################"};

/// The tile times a held stick gives, worked out here in single precision as the game does.
std::vector<std::pair<float, float>> pulledTimes(EnemyMagnetType type, int moves) {
    std::vector<std::pair<float, float>> out;
    float time = EnemyMagnetController::startMoveTime;
    float stack = 0.0f;
    for (int k = 0; k < moves; ++k) {
        const float cut = type == EnemyMagnetType::Fungiant ? (k == 0 ? 0.05f : 0.1f) : 0.04f;
        time = std::max(0.05f, time - cut);
        if (time == 0.05f) stack += 1.0f;
        out.emplace_back(time, stack);
    }
    return out;
}

TEST(EnemyMagnetControllerTest, AFungantReachesTheFloorOnItsTwelfthMoveThenCoastsOnItsMomentum) {
    MagnetBoard board;
    ASSERT_TRUE(board.loadMagnet(longRow, EnemyMagnetType::Fungant));
    board.holdStick();
    const double held = board.fixture.world.clock().time();
    std::vector<Move> pulled = board.runMoves(14, [&](int n) {
        if (n == 1) {
            EXPECT_NEAR(board.fixture.world.clock().time() - held, 0.5, 0.1) << "the first tile takes 0.5 s";
        }
        if (n == 14) board.lowerStick();
    });
    ASSERT_EQ(pulled.size(), 14u);
    const auto expected = pulledTimes(EnemyMagnetType::Fungant, 14);
    for (int k = 0; k < 14; ++k) {
        EXPECT_EQ(pulled[k].moveTime, expected[k].first) << "move " << k + 1;
        EXPECT_EQ(pulled[k].moveStack, expected[k].second) << "move " << k + 1;
        EXPECT_EQ(pulled[k].end, Vector2(2.0f + k, 1.0f)) << "pulled along its row toward the hero";
    }
    EXPECT_GT(pulled[10].moveTime, 0.05f);
    EXPECT_EQ(pulled[11].moveTime, 0.05f) << "the twelfth move reaches the floor";
    EXPECT_EQ(pulled[11].moveStack, 1.0f) << "and stores its first tile of momentum";
    EXPECT_EQ(pulled[13].moveStack, 3.0f);

    // The stick is down: three tiles spend the momentum at the floor, then each adds 0.018 s up to 0.5 s.
    std::vector<Move> coasted = board.runMoves(100);
    ASSERT_GE(coasted.size(), 4u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(coasted[k].moveTime, 0.05f) << "coasting move " << k + 1;
        EXPECT_EQ(coasted[k].moveStack, 2.0f - k);
        EXPECT_EQ(coasted[k].state, EnemyMagnetState::Slowdown);
    }
    float time = 0.05f;
    std::size_t k = 3;
    for (; k < coasted.size() && time < 0.5f; ++k) {
        time = std::min(0.5f, time + 0.018f);
        EXPECT_EQ(coasted[k].moveTime, time) << "coasting move " << k + 1;
    }
    EXPECT_EQ(k, coasted.size()) << "no move after the tile time is back at 0.5 s";
    EXPECT_EQ(coasted.back().moveTime, 0.5f);
    EXPECT_EQ(coasted.back().state, EnemyMagnetState::Waiting);
}

TEST(EnemyMagnetControllerTest, AFungiantsFifthTileStaysJustAboveTheFloorAndItsCoastTakesFortySixTiles) {
    MagnetBoard board;
    ASSERT_TRUE(board.loadMagnet(longRow, EnemyMagnetType::Fungiant));
    board.holdStick();
    std::vector<Move> pulled = board.runMoves(6, [&](int n) {
        if (n == 6) board.lowerStick();
    });
    ASSERT_EQ(pulled.size(), 6u);
    const float expected[] = {0.45f, 0.35f, 0.25f, 0.15f};
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(pulled[k].moveTime, expected[k]) << "move " << k + 1;
    // 0.15 - 0.1 in single precision is 0.0500000045: not the floor, so no momentum.
    EXPECT_GT(pulled[4].moveTime, 0.05f);
    EXPECT_EQ(pulled[4].moveStack, 0.0f);
    EXPECT_EQ(pulled[5].moveTime, 0.05f);
    EXPECT_EQ(pulled[5].moveStack, 1.0f);

    std::vector<Move> coasted = board.runMoves(100);
    ASSERT_FALSE(coasted.empty());
    EXPECT_EQ(coasted[0].moveTime, 0.05f) << "the one tile of momentum";
    EXPECT_EQ(coasted[0].moveStack, 0.0f);
    EXPECT_EQ(coasted.size(), 1u + 46u) << "0.05 s to 0.5 s by 0.01 s takes 46 tiles in single precision";
    EXPECT_EQ(coasted.back().moveTime, 0.5f);
    EXPECT_EQ(coasted.back().state, EnemyMagnetState::Waiting);
    bool turned = false;
    for (std::size_t k = 1; k < coasted.size(); ++k) turned = turned || coasted[k].end.x < coasted[k - 1].end.x;
    EXPECT_TRUE(turned) << "it turned back at the end of its row";
}

TEST(EnemyMagnetControllerTest, AStickLoweredDuringTheFirstTileLetsOnlyAFungiantSpeedUp) {
    struct Case {
        EnemyMagnetType type;
        float firstTime;
        EnemyMagnetState afterFirst;
        int moves;
    };
    for (const Case c : {Case{EnemyMagnetType::Fungiant, 0.45f, EnemyMagnetState::Magnetic, 2},
                         Case{EnemyMagnetType::Fungant, 0.5f, EnemyMagnetState::Waiting, 1}}) {
        MagnetBoard board;
        ASSERT_TRUE(board.loadMagnet(longRow, c.type));
        board.holdStick();
        board.fixture.seconds(0.2);
        board.lowerStick();
        std::vector<Move> moves = board.runMoves(c.moves, {}, 3.0);
        ASSERT_EQ(moves.size(), static_cast<std::size_t>(c.moves)) << engine::enumName(c.type);
        EXPECT_EQ(moves[0].moveTime, c.firstTime) << engine::enumName(c.type);
        EXPECT_EQ(moves[0].state, c.afterFirst) << engine::enumName(c.type);
        if (c.type == EnemyMagnetType::Fungiant) {
            EXPECT_EQ(moves[1].moveTime, 0.45f + 0.01f) << "its second tile is a coasting one";
            EXPECT_EQ(moves[1].state, EnemyMagnetState::Slowdown);
        }
    }
}

TEST(EnemyMagnetControllerTest, AFanguntIsPushedAwayFromTheHeroTheOthersArePulledToward) {
    struct Case {
        EnemyMagnetType type;
        Vector2 heading;
    };
    for (const Case c : {Case{EnemyMagnetType::Fungant, Vector2::left()}, Case{EnemyMagnetType::Fungiant, Vector2::left()},
                         Case{EnemyMagnetType::Fangunt, Vector2::right()}}) {
        MagnetBoard board;
        ASSERT_TRUE(board.loadMagnet({"########", "#..HM..#", "########"}, c.type));
        board.holdStick();
        board.fixture.physicsStep();
        board.fixture.physicsStep();
        EXPECT_EQ(board.magnet().State, EnemyMagnetState::Locked) << engine::enumName(c.type);
        EXPECT_EQ(board.magnet().CurrentDirection, c.heading) << engine::enumName(c.type);
        EXPECT_EQ(board.magnet().endPos(), Vector2(4.0f, 1.0f) + c.heading) << engine::enumName(c.type);
    }
}

TEST(EnemyMagnetControllerTest, AClosedTileSendsThePullBackToWaitingAndTheHeldStickStartsItAgain) {
    struct Case {
        const char* name;
        std::string row;
        float followingX;  // where the following enemy is moved to, when there is one
        bool closed;
    };
    for (const Case& c : {Case{"an enemy wall", "#MW...H#", 0.0f, true},
                          Case{"a following enemy half a tile in", "#Mf...H#", 2.5f, true},
                          Case{"a following enemy further off", "#Mf...H#", 2.6f, false}}) {
        MagnetBoard board;
        ASSERT_TRUE(board.loadMagnet({"########", c.row, "########"}, EnemyMagnetType::Fungant));
        if (c.followingX != 0.0f) board.fixture.object("Enemies/EnemyFollowing").setPosition(Vector2(c.followingX, 1.0f));
        board.holdStick();
        std::vector<EnemyMagnetState> states;
        for (int step = 0; step < 6; ++step) {
            board.fixture.physicsStep();
            states.push_back(board.magnet().State);
        }
        if (c.closed) {
            EXPECT_EQ(board.magnetPosition(), Vector2(1.0f, 1.0f)) << c.name;
            const std::vector<EnemyMagnetState> expected{EnemyMagnetState::Magnetic, EnemyMagnetState::Waiting,
                                                         EnemyMagnetState::Magnetic, EnemyMagnetState::Waiting,
                                                         EnemyMagnetState::Magnetic, EnemyMagnetState::Waiting};
            EXPECT_EQ(states, expected) << c.name;
            EXPECT_EQ(board.magnet().moveTime(), 0.5f) << c.name;
        } else {
            EXPECT_EQ(states.back(), EnemyMagnetState::Locked) << c.name;
        }
    }
}

TEST(EnemyMagnetControllerTest, APulledEnemyKeepsTheAxisOfItsLastMoveAndLeavesTheHerosColumnUnstalled) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<Vector2> ends;
    };
    const Case cases[] = {
        {"kept to the column it started up",
         {"#######", "#....H#", "#.....#", "#.....#", "#M#...#", "#######"},
         {{1.0f, 2.0f}, {1.0f, 3.0f}, {1.0f, 4.0f}, {2.0f, 4.0f}}},
        {"on the hero's column the way up is the one tried",
         {"#######", "#...H.#", "#.....#", "#M....#", "#######"},
         {{2.0f, 1.0f}, {3.0f, 1.0f}, {4.0f, 1.0f}, {4.0f, 2.0f}}},
    };
    for (const Case& c : cases) {
        MagnetBoard board;
        ASSERT_TRUE(board.loadMagnet(c.rows, EnemyMagnetType::Fungant));
        board.holdStick();
        std::vector<Move> moves = board.runMoves(static_cast<int>(c.ends.size()), {}, 4.0);
        ASSERT_EQ(moves.size(), c.ends.size()) << c.name;
        for (std::size_t k = 0; k < moves.size(); ++k) EXPECT_EQ(moves[k].end, c.ends[k]) << c.name << ", move " << k + 1;
    }
}

}  // namespace
}  // namespace enemytest
