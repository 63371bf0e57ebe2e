// EnemyMagnetControllerTest.cpp: the pull, the tile time table in single precision, coasting and turning.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Scripts/Enemies/EnemyMagnetController.hpp"
#include "Scripts/Items/EnemyWallController.hpp"
#include "Scripts/Scenes/MagicStickButtonScript.hpp"
#include "engine/headless/BoardState.hpp"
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
    /// The stick pressed or let go within one physics step, so that boards of different histories keep in step.
    void stickInStep(engine::PointerAction action) {
        fixture.world.queuePointerEvent({action, stickCentre(), 0});
        fixture.physicsStep();
    }
    /// The board as the level tools read it, the frame's place in the cycle held fixed.
    engine::BoardReading reading() { return engine::readBoard(fixture.world, 0); }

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

/// Runs physics steps until `done` holds, at most `limit` of them; false when it never did.
template <class Done>
bool stepUntil(MagnetBoard& board, Done done, int limit = 400) {
    for (int i = 0; i < limit && !done(); ++i) board.fixture.physicsStep();
    return done();
}

/// Everything the mushroom does, step by step, while the stick is held for `held` steps and then lowered.
struct Played {
    std::vector<Vector2> positions;
    std::vector<EnemyMagnetState> states;
    std::vector<float> moveTimes;
    bool operator==(const Played&) const = default;
};

Played play(MagnetBoard& board, int held, int steps) {
    Played played;
    board.stickInStep(engine::PointerAction::Down);
    for (int step = 1; step < steps; ++step) {
        if (step == held) board.stickInStep(engine::PointerAction::Up);
        else board.fixture.physicsStep();
        played.positions.push_back(board.magnetPosition());
        played.states.push_back(board.magnet().State);
        played.moveTimes.push_back(board.magnet().moveTime());
    }
    return played;
}

TEST(EnemyMagnetControllerTest, OnTheBoardTheHeldStickTellsBoardsApartAndAMushroomLeftToItselfKeepsTheBoardBusy) {
    MagnetBoard idle;
    MagnetBoard held;
    MagnetBoard lowered;
    for (MagnetBoard* board : {&idle, &held, &lowered}) ASSERT_TRUE(board->loadMagnet(longRow, EnemyMagnetType::Fungant));
    EXPECT_EQ(held.reading().hash, idle.reading().hash) << "two loads of the same board";
    EXPECT_FALSE(held.reading().timed) << "a waiting mushroom with the stick down does nothing as time passes";

    // The stick goes up: before the mushroom has stirred, only the stick tells the boards apart.
    held.stickInStep(engine::PointerAction::Down);
    lowered.stickInStep(engine::PointerAction::Down);
    idle.fixture.physicsStep();
    EXPECT_EQ(held.magnet().State, EnemyMagnetState::Waiting);
    EXPECT_NE(held.reading().hash, idle.reading().hash);
    for (int step = 0; step < 10; ++step) {
        held.fixture.physicsStep();
        lowered.fixture.physicsStep();
    }
    ASSERT_EQ(held.magnet().State, EnemyMagnetState::Locked);
    EXPECT_EQ(held.reading().hash, lowered.reading().hash) << "held alike since the same step";
    const engine::BoardReading drawn = held.reading();
    EXPECT_TRUE(drawn.timed) << "drawn: the player chooses when to lower the stick";
    EXPECT_FALSE(drawn.busy);

    // Lowered in the middle of the tile: the same positions, another board, and another end of that tile.
    lowered.stickInStep(engine::PointerAction::Up);
    held.fixture.physicsStep();
    EXPECT_EQ(held.magnetPosition(), lowered.magnetPosition());
    EXPECT_NE(held.reading().hash, lowered.reading().hash);
    EXPECT_TRUE(lowered.reading().busy) << "the tile is finished alone";
    EXPECT_FALSE(lowered.reading().timed);
    ASSERT_TRUE(stepUntil(held, [&] { return held.magnet().State != EnemyMagnetState::Locked; }));
    ASSERT_TRUE(stepUntil(lowered, [&] { return lowered.magnet().State != EnemyMagnetState::Locked; }));
    EXPECT_EQ(held.magnet().moveTime(), 0.46f) << "held to the end of the tile, the next one is faster";
    EXPECT_EQ(held.magnet().State, EnemyMagnetState::Magnetic);
    EXPECT_EQ(lowered.magnet().moveTime(), 0.5f) << "lowered before it, the mushroom stops there";
    EXPECT_EQ(lowered.magnet().State, EnemyMagnetState::Waiting);
    EXPECT_FALSE(lowered.reading().busy);
    EXPECT_FALSE(lowered.reading().timed);

    // Lowered after some tiles it coasts on alone: busy the whole way, then still again.
    held.lowerStick();
    int busyFrames = 0;
    ASSERT_TRUE(stepUntil(held, [&] {
        if (held.reading().busy) ++busyFrames;
        return held.magnet().State == EnemyMagnetState::Waiting;
    }));
    EXPECT_GT(busyFrames, 20);
    EXPECT_EQ(held.magnetPosition(), Vector2(5.0f, 1.0f))
        << "one tile drawn, one more by the pull it was deciding, then two coasted (0.478 s, 0.496 s: 0.5 s)";
    EXPECT_FALSE(held.reading().busy);
}

TEST(EnemyMagnetControllerTest, AWaitingMushroomIsItsStateAloneOnTheBoardAndWhatThatLeavesOutPlaysTheSame) {
    // A big mushroom drawn one tile against an enemy wall falls back to waiting; let go there, it keeps its heading
    // and the first-move flag of that pull. A fresh one put on the same tile, facing the other way, has neither.
    const std::vector<std::string> rows{"##########", "#.......H#", "##########", "#M.W.....#", "##########"};
    MagnetBoard pulled;
    MagnetBoard fresh;
    ASSERT_TRUE(pulled.loadMagnet(rows, EnemyMagnetType::Fungiant));
    ASSERT_TRUE(fresh.loadMagnet(rows, EnemyMagnetType::Fungiant));
    pulled.stickInStep(engine::PointerAction::Down);
    ASSERT_TRUE(stepUntil(pulled, [&] { return pulled.magnetPosition() == Vector2(2.0f, 1.0f) &&
                                               pulled.magnet().State == EnemyMagnetState::Waiting; }));
    pulled.stickInStep(engine::PointerAction::Up);
    ASSERT_TRUE(stepUntil(pulled, [&] { return pulled.magnet().State == EnemyMagnetState::Waiting; }));
    fresh.fixture.object("Enemies/EnemyMagnet").setPosition(Vector2(2.0f, 1.0f));
    fresh.magnet().CurrentDirection = {-1.0f, 0.0f};
    fresh.fixture.physicsStep();
    ASSERT_TRUE(pulled.magnet().isFirst());
    ASSERT_FALSE(fresh.magnet().isFirst());
    ASSERT_EQ(pulled.magnet().CurrentDirection, Vector2(1.0f, 0.0f));
    EXPECT_EQ(pulled.reading().hash, fresh.reading().hash);

    // The wall goes (on both boards alike): held, both are drawn and let go the same way, step by step.
    for (MagnetBoard* board : {&pulled, &fresh}) {
        for (auto* wall : board->fixture.world.findComponents<sixrealms::EnemyWallController>()) {
            if (wall->gameObject().position().xy() == Vector2(3.0f, 1.0f)) wall->gameObject().setPosition(Vector2(7.0f, 1.0f));
        }
    }
    const Played a = play(pulled, 40, 200);
    const Played b = play(fresh, 40, 200);
    EXPECT_EQ(a, b);
    // Drawn toward the hero and let go, it coasts on to the wall, turns there and comes back to rest.
    EXPECT_EQ(*std::max_element(a.positions.begin(), a.positions.end(),
                                [](Vector2 p, Vector2 q) { return p.x < q.x; }),
              Vector2(6.0f, 1.0f));
    EXPECT_EQ(a.positions.back(), Vector2(3.0f, 1.0f));
    EXPECT_EQ(a.states.back(), EnemyMagnetState::Waiting);
}

}  // namespace
}  // namespace enemytest
