// Renderer.cpp: drawing a draw list through any back end.
#include "engine/view/Renderer.hpp"

namespace engine {

void Renderer::drawTurnedSprite(const std::string& sprite, const ScreenRect& rect, bool flipX, DrawColor color,
                                float /*degrees*/) {
    drawSprite(sprite, rect, flipX, color);
}

// The key is ignored because nothing is cached here. The second bound stops at the end of the list
// when `count` is larger than it.
void Renderer::drawStaticLayer(std::uint64_t, const std::vector<DrawCommand>& commands, std::size_t count) {
    for (std::size_t i = 0; i < count && i < commands.size(); ++i) drawCommand(commands[i]);
}

// The two ranges meet without overlap: with 5 commands and a staticCount of 3, the static layer
// draws 0 to 2 and the loop draws 3 and 4, all between beginFrame() and endFrame().
void Renderer::drawList(const DrawList& list) {
    beginFrame(list.screenSize);
    drawStaticLayer(list.staticKey(), list.commands, list.staticCount);
    for (std::size_t i = list.staticCount; i < list.commands.size(); ++i) drawCommand(list.commands[i]);
    endFrame();
}

void Renderer::drawCommand(const DrawCommand& command) {
    switch (command.kind) {
    case DrawKind::Sprite:
        if (command.rotation != 0.0f) {
            drawTurnedSprite(command.name, command.rect, command.flipX, command.color, command.rotation);
        } else {
            drawSprite(command.name, command.rect, command.flipX, command.color);
        }
        break;
    case DrawKind::Rect:
        fillRect(command.rect, command.color);
        break;
    case DrawKind::Text:
        // For text, `name` holds the string to draw, not a sprite name.
        drawText(command.name, command.rect, command.pixelHeight, command.color, command.alignment);
        break;
    }
}

}  // namespace engine
