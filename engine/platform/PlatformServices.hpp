// PlatformServices.hpp: the services a phone would give the game (texts, network, web pages, advertising), per run.
#pragma once

#include <memory>

namespace engine {

class AdService;
class LocalizationService;
class NetworkReachability;
class WebPageOpener;

/// Owned by the world; any of them may be missing in a hand-built test world, and the game copes with that.
struct PlatformServices {
    std::shared_ptr<LocalizationService> localization;
    std::shared_ptr<NetworkReachability> network;
    std::shared_ptr<WebPageOpener> webPages;
    std::shared_ptr<AdService> ads;
};

}  // namespace engine
