// NullRenderer.cpp: nothing to draw without a screen.
#include "engine/view/NullRenderer.hpp"

namespace engine {

void NullRenderer::beginFrame(Vector2) {}
void NullRenderer::drawSprite(const std::string&, const ScreenRect&, bool, DrawColor) {}
void NullRenderer::fillRect(const ScreenRect&, DrawColor) {}
void NullRenderer::drawText(const std::string&, const ScreenRect&, float, DrawColor, TextAlignment) {}
void NullRenderer::endFrame() {}

}  // namespace engine
