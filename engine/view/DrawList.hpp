// DrawList.hpp: what a frame shows, in drawing order, worked out from the world without touching any screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/UIElement.hpp"

namespace engine {

class World;

struct DrawColor {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    bool operator==(const DrawColor&) const = default;
};

enum class DrawKind { Sprite, Rect, Text };

struct DrawCommand {
    DrawKind kind = DrawKind::Sprite;
    std::string name;      ///< The sprite's catalogue name, or the text to show.
    ScreenRect rect;       ///< Screen pixels, origin bottom-left, y up.
    bool flipX = false;
    DrawColor color;
    float pixelHeight = 0.0f;  ///< Text only.
    TextAlignment alignment = TextAlignment::UpperLeft;  ///< Text only.
    float rotation = 0.0f;  ///< Sprite only: degrees turned counter-clockwise about the rectangle's centre.

    bool operator==(const DrawCommand&) const = default;
};

struct DrawListOptions {
    /// Solid boxes whose objects show no sprite (walls authored without a look) are drawn as flat blocks, so a
    /// board stays readable before every piece has its art.
    bool placeholderBlocks = false;
    DrawColor placeholderColor{0.32f, 0.27f, 0.22f, 1.0f};
};

/// World sprites first, by sorting order (higher on top), then farthest first (greater z), then in hierarchy order;
/// then the labels of world objects (a Text without a UIElement, over its object's scale from its position); the
/// interface follows in screen space, in hierarchy order (an object's image, then a slider's fill and handle, then
/// its label), and the adverts' overlay last (AdOverlayLayout). The leading commands that nothing animates form the static layer.
struct DrawList {
    Vector2 screenSize;
    std::vector<DrawCommand> commands;
    std::size_t staticCount = 0;

    /// Changes whenever anything in the static layer would look different.
    std::uint64_t staticKey() const;

    static DrawList build(const World& world, const DrawListOptions& options = {});
};

}  // namespace engine
