// AdOverlayLayout.hpp: where the adverts sit on the screen and the draw commands that show them over the game.
#pragma once

#include <string>
#include <vector>

#include "engine/ads/AdService.hpp"
#include "engine/view/DrawList.hpp"

namespace engine {

/// Screen pixels, origin bottom-left, y up, like the rest of the draw list. The banner is a strip along the
/// bottom edge; the rewarded advert covers everything, with its countdown and, once that is over, a Close button.
class AdOverlayLayout {
public:
    static constexpr float bannerHeight = 50.0f;
    static constexpr float closeButtonWidth = 200.0f;
    static constexpr float closeButtonHeight = 64.0f;
    static constexpr const char* bannerText = "Advertisement";
    static constexpr const char* closeText = "Close";

    static ScreenRect bannerRect(Vector2 screen);
    static ScreenRect fullScreenRect(Vector2 screen);
    static ScreenRect closeButtonRect(Vector2 screen);
    /// "Reward in 3 s": whole seconds, counted up, so the last second still reads 1.
    static std::string countdownText(double secondsLeft);

    /// Drawn after everything else: the banner, then the full-screen advert above it.
    static std::vector<DrawCommand> commands(const AdOverlay& overlay, Vector2 screen);
};

}  // namespace engine
