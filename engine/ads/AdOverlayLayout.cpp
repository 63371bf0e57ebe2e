// AdOverlayLayout.cpp: the banner strip, the full-screen panel, its countdown and its Close button as draw commands.
#include "engine/ads/AdOverlayLayout.hpp"

#include <cmath>

namespace engine {
namespace {

// Turns a snapshot of the advert state and a screen size into draw commands. The commands function
// decides which parts appear, and two helpers append them to one shared list, background before
// text. Every rectangle comes from the public rect functions, so code that needs the Close
// button's area can ask for the same one that is drawn. Nothing is kept between calls.
constexpr DrawColor bannerColor{0.25f, 0.25f, 0.25f, 1.0f};
constexpr DrawColor panelColor{0.08f, 0.08f, 0.1f, 1.0f};
constexpr DrawColor closeButtonColor{0.85f, 0.85f, 0.85f, 1.0f};
constexpr DrawColor lightText{0.9f, 0.9f, 0.9f, 1.0f};
constexpr DrawColor darkText{0.1f, 0.1f, 0.1f, 1.0f};
constexpr float bannerTextHeight = 24.0f;
constexpr float titleTextHeight = 40.0f;
constexpr float countdownTextHeight = 32.0f;
constexpr float closeTextHeight = 28.0f;
/// The Close button's centre, as a share of the screen's height from the bottom.
constexpr float closeButtonHeightShare = 0.25f;
/// The title's band: the upper part of the screen.
constexpr float titleBandShare = 0.7f;

// Sets no text fields; they keep the defaults of DrawCommand.
DrawCommand filled(const ScreenRect& rect, DrawColor color) {
    DrawCommand command;
    command.kind = DrawKind::Rect;
    command.rect = rect;
    command.color = color;
    return command;
}

// The rectangle is the box the text is centred in, both ways; pixelHeight alone sets the letter
// size.
DrawCommand centredText(std::string text, const ScreenRect& rect, float pixelHeight, DrawColor color) {
    DrawCommand command;
    command.kind = DrawKind::Text;
    command.name = std::move(text);
    command.rect = rect;
    command.color = color;
    command.pixelHeight = pixelHeight;
    command.alignment = TextAlignment::MiddleCenter;
    return command;
}

// The strip goes in before its label, since later commands are drawn over earlier ones.
void addBanner(Vector2 screen, std::vector<DrawCommand>& out) {
    const ScreenRect strip = AdOverlayLayout::bannerRect(screen);
    out.push_back(filled(strip, bannerColor));
    out.push_back(centredText(AdOverlayLayout::bannerText, strip, bannerTextHeight, lightText));
}

void addFullScreen(const AdOverlay& overlay, Vector2 screen, std::vector<DrawCommand>& out) {
    const ScreenRect whole = AdOverlayLayout::fullScreenRect(screen);
    out.push_back(filled(whole, panelColor));
    // On a screen 1000 pixels high the title is centred between y 700 and 1000.
    const ScreenRect titleBand{{0.0f, screen.y * titleBandShare}, {screen.x, screen.y}};
    out.push_back(centredText(AdOverlayLayout::bannerText, titleBand, titleTextHeight, lightText));
    // Countdown and button exclude each other: until closing is offered, no button is drawn.
    if (!overlay.closeOffered) {
        out.push_back(centredText(AdOverlayLayout::countdownText(overlay.secondsLeft), whole, countdownTextHeight,
                                  lightText));
        return;
    }
    const ScreenRect button = AdOverlayLayout::closeButtonRect(screen);
    out.push_back(filled(button, closeButtonColor));
    out.push_back(centredText(AdOverlayLayout::closeText, button, closeTextHeight, darkText));
}

}  // namespace

ScreenRect AdOverlayLayout::bannerRect(Vector2 screen) { return {{0.0f, 0.0f}, {screen.x, bannerHeight}}; }

ScreenRect AdOverlayLayout::fullScreenRect(Vector2 screen) { return {{0.0f, 0.0f}, screen}; }

// The size is fixed in pixels and only the centre follows the screen: 1000 by 800 gives centre
// (500, 200) and corners (400, 168) and (600, 232).
ScreenRect AdOverlayLayout::closeButtonRect(Vector2 screen) {
    const Vector2 centre{screen.x * 0.5f, screen.y * closeButtonHeightShare};
    const Vector2 half{closeButtonWidth * 0.5f, closeButtonHeight * 0.5f};
    return {centre - half, centre + half};
}

std::string AdOverlayLayout::countdownText(double secondsLeft) {
    // 2.1 reads 3 and 0.2 reads 1. Negative time, NaN and infinity read 0; the last two have no
    // valid conversion to an integer.
    const double whole = std::isfinite(secondsLeft) && secondsLeft > 0.0 ? std::ceil(secondsLeft) : 0.0;
    return "Reward in " + std::to_string(static_cast<long long>(whole)) + " s";
}

// Both parts may be present at once; the opaque panel then hides the banner. With neither shown
// the list is empty.
std::vector<DrawCommand> AdOverlayLayout::commands(const AdOverlay& overlay, Vector2 screen) {
    std::vector<DrawCommand> out;
    if (overlay.bannerShown) addBanner(screen, out);
    if (overlay.fullScreenShown) addFullScreen(overlay, screen, out);
    return out;
}

}  // namespace engine
