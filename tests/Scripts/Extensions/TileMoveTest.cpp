// TileMoveTest.cpp: the tile step every piece glides along: where it stands each frame, when it lands, how a
// carrying platform or a changed tile time alters the step, which way it faces, and sign().
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Scripts/Extensions/TileMove.hpp"
#include "Scripts/Extensions/Vector2X.hpp"
#include "engine/scene/Component.hpp"
#include "tests/support/SceneFixture.hpp"

namespace sixrealms {
namespace {

using engine::Vector2;
constexpr float frame = testsupport::SceneFixture::frameTime;

/// Owns glides, of its own object or of another piece, and notes when one has landed.
class Glider : public engine::Component {
public:
    bool landed = false;

    engine::Routine run(engine::Ref<engine::GameObject> piece, TileStep step, GlideTiming timing) {
        co_await TileMove::glide(piece, step, std::move(timing));
        landed = true;
    }
};

/// A piece at (1, 0, 2) on an empty board, gliding one tile to the right when asked.
struct GlideBoard {
    testsupport::SceneFixture fixture;
    engine::GameObject* piece = nullptr;
    Glider* glider = nullptr;

    GlideBoard() {
        EXPECT_TRUE(fixture.loadScene(R"({"scene": "Glide", "objects": [{"name": "Piece", "position": [1, 0, 2]}]})"));
        piece = &fixture.object("Piece");
        glider = &piece->addComponent<Glider>();
        fixture.frames(1);  // the frame time is now one frame, as for a glide started from a piece's own handler
    }

    void start(GlideTiming timing) {
        glider->startRoutine(glider->run(*piece, TileMove::startStep(*piece, Vector2::right()), std::move(timing)));
    }
};

struct GlideCase {
    const char* label;
    float seconds;
    /// What the fraction divides by; 0: the step's own length.
    float fractionSeconds;
    /// The carrying platform starts moving before this frame of the glide (0: before its start); -1: never.
    int carriedFromFrame;
    /// x after the start and after each frame, the last one being the frame that lands.
    std::vector<float> xs;
};

TEST(TileMoveTest, TheGlidePlacesThePieceOncePerFrameAndLandsExactlyOnTheEnd) {
    const GlideCase cases[] = {
        {"a hero's step of 0.15 s", 0.15f, 0.0f, -1,
         {1.0f, 1.0f + frame / 0.15f, 1.0f + 2 * frame / 0.15f, 1.0f + 3 * frame / 0.15f, 1.0f + 4 * frame / 0.15f,
          2.0f}},
        {"a runner of 0.3 s whose platform starts moving on the third frame stops short and lands at 0.15 s", 0.3f,
         0.3f, 2,
         {1.0f, 1.0f + frame / 0.3f, 1.0f + 2 * frame / 0.3f, 1.0f + 3 * frame / 0.3f, 1.0f + 4 * frame / 0.3f,
          2.0f}},
        {"a runner of 0.075 s carried from the start reaches the end and stays there until 0.15 s", 0.075f, 0.075f,
         0, {1.0f, 1.0f + frame / 0.075f, 1.0f + 2 * frame / 0.075f, 2.0f, 2.0f, 2.0f}},
        {"a magnet step of 0.3 s carried from the third frame divides by 0.15 s from then on", 0.3f, 0.0f, 2,
         {1.0f, 1.0f + frame / 0.3f, 1.0f + 2 * frame / 0.15f, 1.0f + 3 * frame / 0.15f, 1.0f + 4 * frame / 0.15f,
          2.0f}},
        {"a step of no time lands at once", 0.0f, 0.0f, -1, {2.0f}},
    };
    for (const GlideCase& c : cases) {
        SCOPED_TRACE(c.label);
        GlideBoard board;
        bool carried = c.carriedFromFrame == 0;
        const float seconds = c.seconds;
        const float fraction = c.fractionSeconds;
        GlideTiming timing = GlideTiming::of(seconds).carriedWhen([&carried] { return carried; });
        if (fraction > 0.0f) timing = std::move(timing).dividingBy(fraction);
        board.start(std::move(timing));

        std::vector<float> xs{board.piece->position().x};
        EXPECT_EQ(board.piece->position().z, 0.0f);
        for (int f = 1; !board.glider->landed && f < 20; ++f) {
            if (f == c.carriedFromFrame) carried = true;
            board.fixture.frames(1);
            xs.push_back(board.piece->position().x);
            EXPECT_EQ(board.piece->position().z, 0.0f) << "frame " << f;
        }
        EXPECT_TRUE(board.glider->landed);
        ASSERT_EQ(xs.size(), c.xs.size());
        for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.xs[i], 1e-5f) << "after frame " << i;
        EXPECT_EQ(board.piece->position(), engine::Vector3(2.0f, 0.0f, 0.0f));  // exactly on the end
    }
}

TEST(TileMoveTest, TheStepsLengthIsReadAtEveryFrameSoACarCanChangeItMidway) {
    GlideBoard board;
    float seconds = 0.3f;
    board.start(GlideTiming::of(seconds));
    board.fixture.frames(1);
    EXPECT_NEAR(board.piece->position().x, 1.0f + frame / 0.3f, 1e-5f);
    seconds = 0.09f;  // faster rails: the rest of the way divides by the new time
    board.fixture.frames(1);
    EXPECT_NEAR(board.piece->position().x, 1.0f + 2 * frame / 0.09f, 1e-5f);
    EXPECT_FALSE(board.glider->landed);
    board.fixture.frames(1);
    EXPECT_TRUE(board.glider->landed);
    EXPECT_EQ(board.piece->position().x, 2.0f);
}

TEST(TileMoveTest, APieceRidingAPlatformGlidesInWorldPositions) {
    testsupport::SceneFixture fixture;
    ASSERT_TRUE(fixture.loadScene(R"({"scene": "Ride", "objects": [
        {"name": "Platform", "position": [10, 4], "children": [{"name": "Piece", "position": [1, 0]}]}]})"));
    engine::GameObject& piece = fixture.object("Platform/Piece");
    Glider& glider = piece.addComponent<Glider>();
    fixture.frames(1);
    const TileStep step = TileMove::startStep(piece, Vector2::up());
    EXPECT_EQ(step.start, Vector2(11.0f, 4.0f));
    EXPECT_EQ(step.end, Vector2(11.0f, 5.0f));
    glider.startRoutine(glider.run(piece, step, GlideTiming::fixed(0.1f)));
    fixture.seconds(0.2);
    EXPECT_TRUE(glider.landed);
    EXPECT_EQ(piece.position(), engine::Vector3(11.0f, 5.0f, 0.0f));
    EXPECT_EQ(piece.localPosition(), engine::Vector3(1.0f, 1.0f, 0.0f));
}

TEST(TileMoveTest, APieceDestroyedMidwayEndsTheGlideOfAnotherOwner) {
    // A tunnel moves a dog: the routine belongs to the tunnel, and the dog may go first.
    testsupport::SceneFixture fixture;
    ASSERT_TRUE(fixture.loadScene(R"({"scene": "Tunnel", "objects": [{"name": "Tunnel"}, {"name": "Dog"}]})"));
    Glider& tunnel = fixture.object("Tunnel").addComponent<Glider>();
    engine::GameObject& dog = fixture.object("Dog");
    fixture.frames(1);
    tunnel.startRoutine(tunnel.run(dog, TileMove::startStepTo(dog, {0.0f, 3.0f}), GlideTiming::fixed(0.3f)));
    fixture.frames(2);
    fixture.world.destroy(dog);
    fixture.frames(2);
    EXPECT_EQ(fixture.find("Dog"), nullptr);
    EXPECT_TRUE(tunnel.landed);  // the tunnel's own routine goes on after the glide
}

TEST(TileMoveTest, AMoveAcrossThePiecesFacingTurnsItAndAVerticalOneNever) {
    struct Case {
        const char* label;
        bool rightwards;
        bool leftwards;
        bool facesLeft;
        std::optional<bool> turn;
    };
    const Case cases[] = {
        {"right while facing left", true, false, true, false},
        {"left while facing right", false, true, false, true},
        {"right while facing right", true, false, false, std::nullopt},
        {"left while facing left", false, true, true, std::nullopt},
        {"vertical while facing left", false, false, true, std::nullopt},
        {"vertical while facing right", false, false, false, std::nullopt},
        // A side-step that leads both ways: rightwards is tested first.
        {"both ways while facing left", true, true, true, false},
        {"both ways while facing right", true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(TileMove::turnFor(c.rightwards, c.leftwards, c.facesLeft), c.turn);
    }
    EXPECT_EQ(TileMove::turnFor(-3.0f, false), std::optional<bool>(true));
    EXPECT_EQ(TileMove::turnFor(0.0f, true), std::nullopt);
}

TEST(TileMoveTest, SignGivesEachAxisItsWayAndLeavesZeroAtZero) {
    struct Case {
        float value;
        float sign;
    };
    const Case cases[] = {{3.5f, 1.0f}, {0.001f, 1.0f}, {-0.25f, -1.0f}, {-40.0f, -1.0f}, {0.0f, 0.0f}, {-0.0f, 0.0f}};
    for (const Case& c : cases) EXPECT_EQ(Vector2X::sign(c.value), c.sign) << c.value;
    EXPECT_EQ(Vector2X::sign(Vector2(3.0f, -0.5f)), Vector2(1.0f, -1.0f));
    EXPECT_EQ(Vector2X::sign(Vector2(0.0f, 2.0f)), Vector2(0.0f, 1.0f));
    EXPECT_EQ(Vector2X::sign(Vector2::zero()), Vector2::zero());
}

}  // namespace
}  // namespace sixrealms
