// Renderer.hpp: the narrow seam between the game's draw list and whatever puts pixels on a screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/view/DrawList.hpp"
#include "engine/view/UIElement.hpp"

namespace engine {

/// Pixels read back from a drawn frame: rows from the top, four bytes per pixel (red, green, blue, alpha).
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

/// Draws one frame at a time. Rectangles are screen pixels with the origin at the bottom-left and y up, as the
/// rest of the game sees the screen; a back end that counts rows from the top flips them itself.
class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void beginFrame(Vector2 screenSize) = 0;
    virtual void drawSprite(const std::string& sprite, const ScreenRect& rect, bool flipX, DrawColor color) = 0;
    /// A sprite turned `degrees` counter-clockwise about the rectangle's centre. A back end that cannot turn
    /// sprites draws it upright.
    virtual void drawTurnedSprite(const std::string& sprite, const ScreenRect& rect, bool flipX, DrawColor color,
                                  float degrees);
    virtual void fillRect(const ScreenRect& rect, DrawColor color) = 0;
    /// Wrapped at the rectangle's width, placed in it as `alignment` says.
    virtual void drawText(const std::string& text, const ScreenRect& rect, float pixelHeight, DrawColor color,
                          TextAlignment alignment) = 0;
    /// The leading static commands of a list, all drawn below everything else. A back end may keep them in a
    /// cached layer and redraw that layer only when `key` changes; the plain way draws them one by one.
    virtual void drawStaticLayer(std::uint64_t key, const std::vector<DrawCommand>& commands, std::size_t count);
    virtual void endFrame() = 0;
    /// The last finished frame, when the back end can read it.
    virtual std::optional<PixelImage> readPixels() { return std::nullopt; }

    /// Draws a whole list: its static layer, then the rest in order.
    void drawList(const DrawList& list);

protected:
    void drawCommand(const DrawCommand& command);
};

}  // namespace engine
