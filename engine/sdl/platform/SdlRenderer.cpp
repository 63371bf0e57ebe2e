// SdlRenderer.cpp: sprites, blocks, text and the cached static layer on an SDL renderer.
#include "engine/sdl/platform/SdlRenderer.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/ui/FontLocator.hpp"

namespace engine {
namespace {

// Draws a frame through an SDL_Renderer, turning rectangles whose y grows upward into SDL's rows,
// which grow downward. A frame runs from beginFrame, which stores the screen size later draws
// measure against, through the draw calls to endFrame, which presents and then drops the texts
// that frame did not use. Textures, fonts and rendered texts are made when first needed and
// cached. The SDL_Renderer is borrowed: it must outlive this object, whose destructor destroys
// textures made from it.
constexpr float channelMaximum = 255.0f;
constexpr Uint8 backgroundRed = 24;
constexpr Uint8 backgroundGreen = 28;
constexpr Uint8 backgroundBlue = 34;
constexpr int bytesPerPixel = 4;
constexpr int alignmentColumns = 3;

/// The text up to its `lines`-th line break: lines past the screen's height show nothing, and would only make the
/// rendered block (and the time to render it) as tall as all of them.
std::string_view firstLines(std::string_view text, std::size_t lines) {
    // `next` is where the line after the last break found begins. For "a\nb\nc" and two lines it
    // goes 0, 2, 4, and the result is the first 3 characters, "a\nb", without the closing break.
    std::size_t next = 0;
    for (std::size_t line = 0; line < lines; ++line) {
        const std::size_t lineBreak = text.find('\n', next);
        if (lineBreak == std::string_view::npos) return text;
        next = lineBreak + 1;
    }
    // `lines` must be at least 1: with 0, next - 1 wraps to the largest size and the whole text
    // comes back. drawText asks for at least 2.
    return text.substr(0, next - 1);
}

// Clamping comes first because a value outside 0 to 255 would wrap in the cast to Uint8: 0.2 gives
// 51, and 1.5 gives 255.
Uint8 channel(float value) { return static_cast<Uint8>(roundToInt(std::clamp(value, 0.0f, 1.0f) * channelMaximum)); }

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::filesystem::path assets, SpritePathLookup lookup)
    : renderer_(renderer), files_(std::move(assets)), lookup_(std::move(lookup)) {
    // This mode governs fillRect; textures carry a blend mode of their own, set where each is
    // made.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // SDL_ttf is started only if nothing has started it yet. If that fails, font() returns nullptr
    // and drawText draws nothing.
    ttfReady_ = TTF_WasInit() > 0 || TTF_Init() == 0;
}

SdlRenderer::~SdlRenderer() {
    for (auto& [name, texture] : textures_) {
        if (texture) SDL_DestroyTexture(texture);
    }
    for (auto& [key, text] : texts_) {
        if (text.texture) SDL_DestroyTexture(text.texture);
    }
    // The fonts must be closed here, while fontBytes_ still exists, because they read from it.
    for (auto& [size, f] : fonts_) {
        if (f) TTF_CloseFont(f);
    }
    if (layer_) SDL_DestroyTexture(layer_);
}

// The top edge on screen is the rectangle's max.y. With a screen 640 high, a rectangle from y 100
// to 150 starts at row 490 and is 50 high.
void SdlRenderer::flipToRows(const ScreenRect& rect, float& x, float& y, float& w, float& h) const {
    x = rect.min.x;
    y = screenHeight_ - rect.max.y;
    w = rect.max.x - rect.min.x;
    h = rect.max.y - rect.min.y;
}

void SdlRenderer::beginFrame(Vector2 screenSize) {
    // The new number marks the texts used from here on; releaseTextsNotDrawn compares against it
    // at the end of the frame.
    ++frame_;
    screenSize_ = screenSize;
    screenHeight_ = screenSize.y;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, backgroundRed, backgroundGreen, backgroundBlue, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer_);
}

SDL_Texture* SdlRenderer::texture(const std::string& sprite) {
    if (const auto found = textures_.find(sprite); found != textures_.end()) return found->second;
    SDL_Texture* loaded = nullptr;
    // Calling an empty std::function would throw, so a renderer made without a lookup treats each
    // sprite as unknown.
    const std::optional<std::string> path = lookup_ ? lookup_(sprite) : std::nullopt;
    if (!path) {
        Log::error("sprite \"" + sprite + "\" is not in the catalogue; it is not drawn");
    } else {
        std::string bytes;
        if (auto problem = files_.read(*path, bytes)) {
            Log::error(*path + ": cannot load the sprite \"" + sprite + "\": " + *problem);
        } else {
            // The final 1 makes SDL_image close the stream. The image is decoded before the call
            // returns, so `bytes` need not live longer than this block.
            loaded = IMG_LoadTexture_RW(renderer_, SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
            if (!loaded) Log::error(*path + ": cannot load the sprite \"" + sprite + "\": " + IMG_GetError());
        }
        if (loaded) SDL_SetTextureBlendMode(loaded, SDL_BLENDMODE_BLEND);
    }
    // A failure is stored as nullptr too, so later draws find it at the top and neither read the
    // file nor log again.
    textures_.emplace(sprite, loaded);
    return loaded;
}

void SdlRenderer::drawSprite(const std::string& sprite, const ScreenRect& rect, bool flipX, DrawColor color) {
    drawTurnedSprite(sprite, rect, flipX, color, 0.0f);
}

void SdlRenderer::drawTurnedSprite(const std::string& sprite, const ScreenRect& rect, bool flipX, DrawColor color,
                                   float degrees) {
    SDL_Texture* image = texture(sprite);
    if (!image) return;
    SDL_FRect target;
    flipToRows(rect, target.x, target.y, target.w, target.h);
    // Tint and alpha are state of the cached texture, which all draws of this sprite share, so
    // both are set each time; otherwise the last draw's colour would carry over.
    SDL_SetTextureColorMod(image, channel(color.r), channel(color.g), channel(color.b));
    SDL_SetTextureAlphaMod(image, channel(color.a));
    // SDL turns clockwise as the screen shows it; the game's angles turn the other way. The centre is the
    // rectangle's, SDL's default.
    SDL_RenderCopyExF(renderer_, image, nullptr, &target, -static_cast<double>(degrees), nullptr,
                      flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

void SdlRenderer::fillRect(const ScreenRect& rect, DrawColor color) {
    SDL_FRect target;
    flipToRows(rect, target.x, target.y, target.w, target.h);
    SDL_SetRenderDrawColor(renderer_, channel(color.r), channel(color.g), channel(color.b), channel(color.a));
    SDL_RenderFillRectF(renderer_, &target);
}

TTF_Font* SdlRenderer::font(int pixelHeight) {
    if (!ttfReady_ || pixelHeight <= 0) return nullptr;
    if (const auto found = fonts_.find(pixelHeight); found != fonts_.end()) return found->second;
    const FontLocator locator = FontLocator::fromEnvironment();
    // The file is read once and shared by all sizes. After a failed read only this size is marked
    // as failed; another size tries the file again.
    if (fontBytes_.empty()) {
        if (const auto problem = locator.read(fontBytes_)) {
            Log::error(*problem);
            fonts_.emplace(pixelHeight, nullptr);
            return nullptr;
        }
    }
    // The open font goes on reading from fontBytes_ as it needs glyphs, so those bytes must not
    // change or move while any font is open.
    TTF_Font* opened =
        TTF_OpenFontRW(SDL_RWFromConstMem(fontBytes_.data(), static_cast<int>(fontBytes_.size())), 1, pixelHeight);
    if (!opened) Log::error(locator.path().string() + ": cannot open the font: " + TTF_GetError());
    fonts_.emplace(pixelHeight, opened);
    return opened;
}

const SdlRenderer::RenderedText* SdlRenderer::renderedText(const TextKey& key, TTF_Font* font) {
    if (const auto found = texts_.find(key); found != texts_.end()) {
        // The stamp keeps this text through the release at the end of the frame.
        found->second.drawnInFrame = frame_;
        return &found->second;
    }
    // Lines of a wrapped block line up inside it as the label's alignment says, not only the block in the label.
    constexpr int wrappedAlign[alignmentColumns] = {TTF_WRAPPED_ALIGN_LEFT, TTF_WRAPPED_ALIGN_CENTER,
                                                    TTF_WRAPPED_ALIGN_RIGHT};
    // The alignment is state of the font, shared by all texts of this size, so it is set before
    // each rendering.
    TTF_SetFontWrappedAlign(font, wrappedAlign[key.alignmentColumn]);
    // The ink is packed as red, green, blue, alpha from the high byte down, and each cast keeps
    // the low 8 bits: 0xFF8000C0 gives 255, 128, 0, 192.
    const SDL_Color ink{static_cast<Uint8>(key.ink >> 24), static_cast<Uint8>(key.ink >> 16),
                        static_cast<Uint8>(key.ink >> 8), static_cast<Uint8>(key.ink)};
    ++textsRendered_;
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, key.text.c_str(), ink, static_cast<Uint32>(key.wrapWidth));
    RenderedText rendered{nullptr, 0, 0, frame_};
    if (surface) {
        rendered = RenderedText{SDL_CreateTextureFromSurface(renderer_, surface), surface->w, surface->h, frame_};
        SDL_FreeSurface(surface);
    }
    // A text that cannot be drawn (a block taller than the renderer's textures) is kept as nothing, so that it is
    // not tried again in every frame.
    if (!rendered.texture) {
        Log::error("a text of " + std::to_string(key.text.size()) + " bytes cannot be drawn: " + SDL_GetError());
    }
    // A std::map does not move its entries when others are added, so the pointer holds until
    // releaseTextsNotDrawn erases this one.
    return &texts_.emplace(key, rendered).first->second;
}

void SdlRenderer::drawText(const std::string& text, const ScreenRect& rect, float pixelHeight, DrawColor color,
                           TextAlignment alignment) {
    TTF_Font* f = font(roundToInt(pixelHeight));
    if (!f || text.empty()) return;
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    flipToRows(rect, x, y, w, h);
    // The alignment counts along rows of three: 5 gives column 5 % 3 = 2 (right) and, below, row 5
    // / 3 = 1 (middle).
    const auto column = static_cast<int>(alignment) % alignmentColumns;
    const std::uint32_t ink = static_cast<std::uint32_t>(channel(color.r)) << 24 |
                              static_cast<std::uint32_t>(channel(color.g)) << 16 |
                              static_cast<std::uint32_t>(channel(color.b)) << 8 | channel(color.a);
    const int lineHeight = std::max(1, TTF_FontLineSkip(f));
    const auto screenLines = static_cast<std::size_t>(std::max(0, roundToInt(screenHeight_)) / lineHeight + 2);
    const std::string_view shown = firstLines(text, screenLines);
    // The width is kept at 1 or more because SDL_ttf takes 0 to mean no wrapping except at line
    // breaks.
    const RenderedText* rendered = renderedText(
        TextKey{std::string(shown), roundToInt(pixelHeight), ink, std::max(1, roundToInt(w)), column}, f);
    if (!rendered || !rendered->texture) return;
    const auto row = static_cast<int>(alignment) / alignmentColumns;
    // In a rectangle 200 wide, a text 120 wide leaves 80: centred it starts 40 in, on the right 80
    // in. The spare room is negative for a larger text, which then spills over the edges.
    const float spareWidth = w - static_cast<float>(rendered->width);
    const float spareHeight = h - static_cast<float>(rendered->height);
    // Rows run upper, middle, lower; columns left, centre, right: the spare room goes before by halves.
    const SDL_FRect target{x + spareWidth * static_cast<float>(column) * 0.5f,
                           y + spareHeight * static_cast<float>(row) * 0.5f, static_cast<float>(rendered->width),
                           static_cast<float>(rendered->height)};
    SDL_RenderCopyF(renderer_, rendered->texture, nullptr, &target);
}

void SdlRenderer::releaseTextsNotDrawn() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (it->second.drawnInFrame == frame_) {
            ++it;
            continue;
        }
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        // erase returns the entry after the erased one, so the loop steps forward only for texts
        // it keeps.
        it = texts_.erase(it);
    }
}

bool SdlRenderer::prepareLayer(int width, int height) {
    if (layerUnsupported_) return false;
    if (layer_ && layerWidth_ == width && layerHeight_ == height) return true;
    if (layer_) SDL_DestroyTexture(layer_);
    layer_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, width, height);
    // A new texture holds none of the tiles, so forgetting the key makes drawStaticLayer fill it
    // before copying it.
    layerKey_.reset();
    if (!layer_) {
        // The failure is remembered for good: later calls return at the top, and the message is
        // logged once.
        layerUnsupported_ = true;
        Log::info(std::string("the renderer cannot draw into textures; static tiles are drawn every frame: ") +
                  SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
    layerWidth_ = width;
    layerHeight_ = height;
    return true;
}

// This has to come before the frame's other drawing, since copying the layer overwrites the whole
// screen. For a new key, the first frame draws straight, the second fills the layer and copies it,
// and later ones only copy.
void SdlRenderer::drawStaticLayer(std::uint64_t key, const std::vector<DrawCommand>& commands, std::size_t count) {
    if (count == 0) return;
    // A layer pays off only for tiles that stay: the first frame of a board (and of each change of it) draws
    // them straight to the screen, which also keeps the window's first frame as quick as a plain one.
    if (layerKey_ != key && lastSeenKey_ != key) {
        lastSeenKey_ = key;
        Renderer::drawStaticLayer(key, commands, count);
        return;
    }
    const int width = roundToInt(screenSize_.x);
    const int height = roundToInt(screenSize_.y);
    if (width <= 0 || height <= 0 || !prepareLayer(width, height)) {
        Renderer::drawStaticLayer(key, commands, count);
        return;
    }
    if (layerKey_ != key) {
        // flipToRows still uses the screen's height here; the layer has the screen's size, so
        // tiles land where they would on screen.
        SDL_SetRenderTarget(renderer_, layer_);
        // The layer holds the background too, so each frame copies it over the screen without blending.
        SDL_SetRenderDrawColor(renderer_, backgroundRed, backgroundGreen, backgroundBlue, SDL_ALPHA_OPAQUE);
        SDL_RenderClear(renderer_);
        Renderer::drawStaticLayer(key, commands, count);
        // The target must be the screen again before the copy below, or the layer would be copied
        // into itself and the rest of the frame drawn into it.
        SDL_SetRenderTarget(renderer_, nullptr);
        layerKey_ = key;
        ++staticLayerRedraws_;
    }
    SDL_RenderCopy(renderer_, layer_, nullptr, nullptr);
}

void SdlRenderer::endFrame() {
    if (presents_) SDL_RenderPresent(renderer_);
    releaseTextsNotDrawn();
}

std::optional<PixelImage> SdlRenderer::readPixels() {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) return std::nullopt;
    PixelImage image;
    image.width = width;
    image.height = height;
    // The casts make the product a std::size_t before it can overflow an int. 1280 by 640 takes
    // 3,276,800 bytes, with no padding between rows.
    image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * bytesPerPixel);
    // ABGR8888 names the bytes of a 32-bit value from the high end, so in memory on a
    // little-endian machine they run red, green, blue, alpha.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, image.rgba.data(), width * bytesPerPixel) !=
        0) {
        return std::nullopt;
    }
    return image;
}

}  // namespace engine
