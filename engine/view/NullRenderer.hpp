// NullRenderer.hpp: the renderer of headless runs: accepts every frame and draws nothing.
#pragma once

#include "engine/view/Renderer.hpp"

namespace engine {

class NullRenderer : public Renderer {
public:
    void beginFrame(Vector2 screenSize) override;
    void drawSprite(const std::string& sprite, const ScreenRect& rect, bool flipX, DrawColor color) override;
    void fillRect(const ScreenRect& rect, DrawColor color) override;
    void drawText(const std::string& text, const ScreenRect& rect, float pixelHeight, DrawColor color,
                  TextAlignment alignment) override;
    void endFrame() override;
};

}  // namespace engine
