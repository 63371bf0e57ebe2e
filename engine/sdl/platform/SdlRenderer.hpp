// SdlRenderer.hpp: draws the game's draw lists with SDL2's 2D renderer, sprites loaded by SDL2_image.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/assets/AssetFiles.hpp"
#include "engine/view/Renderer.hpp"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

/// Finds the asset path of a sprite by its catalogue name; empty when the catalogue has no such sprite.
using SpritePathLookup = std::function<std::optional<std::string>(const std::string& sprite)>;

/// Textures are loaded (through the asset files' checks) when a sprite is first drawn and kept; a sprite that cannot be loaded is reported once and
/// then drawn as nothing. Static tiles seen in two frames running are drawn into a layer texture of their own and
/// redrawn only when their key changes; the first frame of a board draws them straight, with no layer to make.
/// A text is rendered once and kept while each frame draws it; one that a frame does not draw is let go of after
/// that frame is presented, never during a frame (letting go of a texture in the middle of a frame makes the GPU
/// renderer draw everything queued so far and wait for it).
class SdlRenderer : public Renderer {
public:
    SdlRenderer(SDL_Renderer* renderer, std::filesystem::path assets, SpritePathLookup lookup);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame(Vector2 screenSize) override;
    void drawSprite(const std::string& sprite, const ScreenRect& rect, bool flipX, DrawColor color) override;
    void drawTurnedSprite(const std::string& sprite, const ScreenRect& rect, bool flipX, DrawColor color,
                          float degrees) override;
    void fillRect(const ScreenRect& rect, DrawColor color) override;
    void drawText(const std::string& text, const ScreenRect& rect, float pixelHeight, DrawColor color,
                  TextAlignment alignment) override;
    void drawStaticLayer(std::uint64_t key, const std::vector<DrawCommand>& commands, std::size_t count) override;
    void endFrame() override;
    std::optional<PixelImage> readPixels() override;

    /// Presents at the end of each frame (a window); off screen the frame stays in the target for reading.
    void setPresents(bool presents) { presents_ = presents; }
    /// How often the static layer was drawn afresh (the profile reports it).
    std::uint64_t staticLayerRedraws() const { return staticLayerRedraws_; }
    /// How many texts were laid out and rasterised (a text kept from frame to frame counts once).
    std::uint64_t textsRendered() const { return textsRendered_; }

private:
    /// What a rendered text depends on: the characters, the font size, the ink, the wrapping width, the alignment.
    struct TextKey {
        std::string text;
        int pixelHeight = 0;
        std::uint32_t ink = 0;
        int wrapWidth = 0;
        int alignmentColumn = 0;
        auto operator<=>(const TextKey&) const = default;
    };
    struct RenderedText {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        std::uint64_t drawnInFrame = 0;
    };

    SDL_Texture* texture(const std::string& sprite);
    /// The text's texture, rendered now if no frame before this one kept it; its texture is nullptr when it
    /// cannot be rendered.
    const RenderedText* renderedText(const TextKey& key, TTF_Font* font);
    void releaseTextsNotDrawn();
    TTF_Font* font(int pixelHeight);
    bool prepareLayer(int width, int height);
    void flipToRows(const ScreenRect& rect, float& x, float& y, float& w, float& h) const;

    SDL_Renderer* renderer_;
    AssetFiles files_;
    /// The font file's bytes, which every opened size reads from.
    std::string fontBytes_;
    SpritePathLookup lookup_;
    std::unordered_map<std::string, SDL_Texture*> textures_;
    std::map<int, TTF_Font*> fonts_;
    std::map<TextKey, RenderedText> texts_;
    std::uint64_t frame_ = 0;
    SDL_Texture* layer_ = nullptr;
    int layerWidth_ = 0;
    int layerHeight_ = 0;
    std::optional<std::uint64_t> layerKey_;
    /// The key of the last frame's static commands, so a layer is made only for a board seen twice.
    std::optional<std::uint64_t> lastSeenKey_;
    bool layerUnsupported_ = false;
    float screenHeight_ = 0.0f;
    Vector2 screenSize_;
    bool presents_ = true;
    bool ttfReady_ = false;
    std::uint64_t staticLayerRedraws_ = 0;
    std::uint64_t textsRendered_ = 0;
};

}  // namespace engine
