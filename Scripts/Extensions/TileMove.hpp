// TileMove.hpp: the tile step every moving piece makes: its two ends, the glide between them, its facing.
#pragma once

#include <functional>
#include <optional>

#include "engine/core/Math.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Routine.hpp"

namespace sixrealms {

/// One tile step, fixed when it starts: the pieces of one turn all read their targets before any of them moves.
struct TileStep {
    engine::Vector2 start;
    engine::Vector2 end;

    engine::Vector2 vector() const { return end - start; }
};

/// How long a glide lasts. Every value is read again at each frame, so a car or a magnet may change it midway.
struct GlideTiming {
    /// Seconds the step lasts.
    std::function<float()> seconds;
    /// Seconds the fraction of the way divides by, when not `seconds`: a runner keeps its own tile time after a
    /// carrying platform has changed the length of the step.
    std::function<float()> fractionSeconds;
    /// The carried-platform rule: from the first frame this answers true, the step lasts
    /// TileMove::carriedStepSeconds, whatever `seconds` says.
    std::function<bool()> carried;

    /// A step of a length held in a field of the piece, read at each frame. The field must outlive the glide.
    static GlideTiming of(const float& seconds);
    static GlideTiming fixed(float seconds);
    /// The same timing, ending early (or late) once `rule` says a platform carries the piece.
    GlideTiming carriedWhen(std::function<bool()> rule) &&;
    /// The same timing, its fraction dividing by `fraction` rather than by the step's length.
    GlideTiming dividingBy(const float& fraction) &&;
};

class TileMove {
public:
    TileMove() = delete;

    /// How long a step lasts once the platform under the piece starts to move.
    static constexpr float carriedStepSeconds = 0.15f;

    /// Starts a step of `step` (a unit direction, a side-step, or zero for a turn spent on the spot) from where
    /// the piece stands; z is ignored.
    static TileStep startStep(const engine::GameObject& piece, engine::Vector2 step);
    /// Starts a step from where the piece stands to a tile named by its position (a dog onto its neighbour's).
    static TileStep startStepTo(const engine::GameObject& piece, engine::Vector2 end);

    /// start + (end − start) × clamp(elapsed / seconds, 0, 1); the end itself when `seconds` is 0 or less.
    static engine::Vector2 positionAt(const TileStep& step, float elapsed, float seconds);

    /// The glide: the first frame shows the start; once per drawn frame while the elapsed time is below the
    /// step's seconds the piece is placed at positionAt (z = 0), the frame time is added and the routine waits
    /// for the next frame; then endStep. Positions are world positions, also for a piece riding a platform. A
    /// piece destroyed midway ends the glide without a last placement.
    static engine::Routine glide(engine::Ref<engine::GameObject> piece, TileStep step, GlideTiming timing);

    /// The end of the step: the piece stands exactly on the end tile, z = 0.
    static void endStep(engine::GameObject& piece, const TileStep& step);

    /// The facing a move must end in when it is not the piece's own (a horizontal flip means facing left):
    /// false (right) for a move rightwards of a piece facing left, true (left) for a move leftwards of a piece
    /// facing right, empty otherwise. Rightwards is tested first; a vertical move never turns.
    static std::optional<bool> turnFor(bool rightwards, bool leftwards, bool facesLeft);
    static std::optional<bool> turnFor(float dx, bool facesLeft) { return turnFor(dx > 0.0f, dx < 0.0f, facesLeft); }
};

}  // namespace sixrealms
