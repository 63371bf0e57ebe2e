// bench_text.cpp: labels in the window's renderer. Targets: a label that stays the same costs no layout after
// its first frame (the "layouts per frame" counter stays 0); the first frame of a 4,096-character label takes
// under 20 ms. Draws with SDL's software renderer into a plain surface, so it needs no display.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/sdl/platform/SdlRenderer.hpp"
#include "engine/ui/Text.hpp"

namespace {

constexpr int screenWidth = 1280;
constexpr int screenHeight = 720;
constexpr float labelPixels = 24.0f;

/// The window's renderer drawing with SDL's software renderer into a surface of the window's size.
class OffscreenRenderer {
public:
    OffscreenRenderer()
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, screenWidth, screenHeight, 32, SDL_PIXELFORMAT_ABGR8888)),
          sdl_(surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr) {
        if (!sdl_) return;
        renderer_ = std::make_unique<engine::SdlRenderer>(sdl_, SIXREALMS_ASSET_DIR, nullptr);
        renderer_->setPresents(false);
    }
    ~OffscreenRenderer() {
        renderer_.reset();
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    /// nullptr (with the state told why) when SDL cannot make one.
    engine::SdlRenderer* get(benchmark::State& state) const {
        if (!renderer_) state.SkipWithError(SDL_GetError());
        return renderer_.get();
    }

private:
    SDL_Surface* surface_;
    SDL_Renderer* sdl_;
    std::unique_ptr<engine::SdlRenderer> renderer_;
};

/// Words of the game's length, over as many characters as asked.
std::string prose(std::size_t characters) {
    const std::string words = "The king walks where the hero walked, one tile behind, and the dog follows. ";
    std::string text;
    while (text.size() < characters) text += words;
    text.resize(characters);
    return text;
}

void drawFrame(engine::SdlRenderer& renderer, const std::string& text) {
    const engine::Vector2 screen{static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
    renderer.beginFrame(screen);
    renderer.drawText(text, engine::ScreenRect{{0.0f, 0.0f}, screen}, labelPixels, engine::DrawColor{},
                      engine::TextAlignment::UpperLeft);
    renderer.endFrame();
}

/// A frame with no label, to compare with: clearing the software screen is most of a frame's cost.
void BM_FrameWithoutLabel(benchmark::State& state) {
    const OffscreenRenderer target;
    engine::SdlRenderer* renderer = target.get(state);
    if (!renderer) return;
    for (auto _ : state) {
        renderer->beginFrame({static_cast<float>(screenWidth), static_cast<float>(screenHeight)});
        renderer->endFrame();
    }
}
BENCHMARK(BM_FrameWithoutLabel)->Unit(benchmark::kMicrosecond);

/// Frames after the first of a label that does not change: the text is laid out once, then only copied.
void BM_StaticLabelFrame(benchmark::State& state) {
    const OffscreenRenderer target;
    engine::SdlRenderer* renderer = target.get(state);
    if (!renderer) return;
    const std::string text = prose(static_cast<std::size_t>(state.range(0)));
    drawFrame(*renderer, text);
    const std::uint64_t afterFirst = renderer->textsRendered();
    for (auto _ : state) drawFrame(*renderer, text);
    state.counters["layouts per frame"] =
        static_cast<double>(renderer->textsRendered() - afterFirst) / static_cast<double>(state.iterations());
    if (renderer->textsRendered() != afterFirst) state.SkipWithError("a static label was laid out again");
}
BENCHMARK(BM_StaticLabelFrame)->Arg(40)->Arg(static_cast<std::int64_t>(engine::Text::maximumCharacters))
    ->Unit(benchmark::kMicrosecond);

/// The first frame of a label as long as a label may be: each round shows a new text.
void BM_FirstFrameOfALongestLabel(benchmark::State& state) {
    const OffscreenRenderer target;
    engine::SdlRenderer* renderer = target.get(state);
    if (!renderer) return;
    // Range 0: words; 1: nothing but line breaks, a block far taller than the screen.
    std::string text = state.range(0) == 0 ? prose(engine::Text::maximumCharacters)
                                           : std::string(engine::Text::maximumCharacters, '\n');
    char mark = 'a';
    for (auto _ : state) {
        text.front() = mark;  // a text not seen before
        mark = mark == 'z' ? 'a' : static_cast<char>(mark + 1);
        drawFrame(*renderer, text);
    }
}
BENCHMARK(BM_FirstFrameOfALongestLabel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
