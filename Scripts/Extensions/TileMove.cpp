// TileMove.cpp: starting a tile step, gliding along it frame by frame, and landing on its end.
#include "Scripts/Extensions/TileMove.hpp"

#include <algorithm>
#include <utility>

#include "engine/scene/Clock.hpp"
#include "engine/scene/World.hpp"

namespace sixrealms {

// Turns one tile step into motion: it fixes the two ends, interpolates between them and runs the
// coroutine that carries a piece across. startStep and startStepTo sample the piece's position
// once; glide then feeds its own elapsed time through positionAt until the length is used up, and
// endStep writes the exact end. A timing is a set of callbacks, so glide can ask for the length
// anew on each pass.
GlideTiming GlideTiming::of(const float& seconds) {
    const float* field = &seconds;
    return GlideTiming{[field] { return *field; }, {}, {}};
}

GlideTiming GlideTiming::fixed(float seconds) {
    return GlideTiming{[seconds] { return seconds; }, {}, {}};
}

GlideTiming GlideTiming::carriedWhen(std::function<bool()> rule) && {
    carried = std::move(rule);
    return std::move(*this);
}

GlideTiming GlideTiming::dividingBy(const float& fraction) && {
    const float* field = &fraction;
    fractionSeconds = [field] { return *field; };
    return std::move(*this);
}

TileStep TileMove::startStep(const engine::GameObject& piece, engine::Vector2 step) {
    const engine::Vector2 start = piece.position().xy();
    return TileStep{start, start + step};
}

TileStep TileMove::startStepTo(const engine::GameObject& piece, engine::Vector2 end) {
    return TileStep{piece.position().xy(), end};
}

engine::Vector2 TileMove::positionAt(const TileStep& step, float elapsed, float seconds) {
    // Written as a negation so that a NaN length also gives the end instead of reaching the
    // division.
    if (!(seconds > 0.0f)) return step.end;
    const float fraction = std::clamp(elapsed / seconds, 0.0f, 1.0f);
    return step.start + (step.end - step.start) * fraction;
}

engine::Routine TileMove::glide(engine::Ref<engine::GameObject> piece, TileStep step, GlideTiming timing) {
    bool carriedNow = false;
    const auto length = [&timing, &carriedNow] { return carriedNow ? carriedStepSeconds : timing.seconds(); };
    float elapsed = 0.0f;
    while (elapsed < length()) {
        engine::GameObject* object = piece.get();
        if (!object) co_return;
        // The answer is latched: once true, the rule is not asked again. Take seconds 0.3, elapsed
        // 0.2 and no fractionSeconds: a true answer makes length() 0.15, the fraction clamps to 1
        // and the piece is on its end in this frame.
        if (!carriedNow && timing.carried && timing.carried()) carriedNow = true;
        const float fraction = timing.fractionSeconds ? timing.fractionSeconds() : length();
        object->setPosition(positionAt(step, elapsed, fraction));
        elapsed += object->world().clock().deltaTime();
        co_await engine::nextFrame();
    }
    if (engine::GameObject* object = piece.get()) endStep(*object, step);
}

void TileMove::endStep(engine::GameObject& piece, const TileStep& step) { piece.setPosition(step.end); }

std::optional<bool> TileMove::turnFor(bool rightwards, bool leftwards, bool facesLeft) {
    if (rightwards && facesLeft) return false;
    if (leftwards && !facesLeft) return true;
    return std::nullopt;
}

}  // namespace sixrealms
