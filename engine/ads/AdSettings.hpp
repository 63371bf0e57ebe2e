// AdSettings.hpp: the advert settings file: the two ad unit identifiers and how the simulated service behaves.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class AssetFiles;

/// "settings/ads.json" of the assets. Every field is optional; a missing file gives the defaults below.
struct AdSettings {
    static constexpr const char* path = "settings/ads.json";
    /// No delay or countdown may be longer: a run waiting on one would look hung.
    static constexpr double maximumSeconds = 3600.0;

    std::string bannerAdUnitId;
    std::string rewardedAdUnitId;

    // How the simulated service answers (this machine has no real one).
    bool bannerFills = true;         // a banner load succeeds, else fails with `loadError`
    bool rewardedFills = true;       // a rewarded load succeeds, else fails with `loadError`
    double loadDelaySeconds = 1.0;   // real seconds from a load request to its answer
    bool bannerPaysOnImpression = false;    // a shown banner reports a paid event after its impression
    bool rewardedPaysOnImpression = false;  // a shown rewarded advert reports a paid event after its impression
    std::int64_t paidValue = 1000;
    std::string currencyCode = "USD";
    std::string rewardType = "coins";
    double rewardAmount = 10.0;
    double rewardedShowSeconds = 5.0;  // countdown before the rewarded advert can be closed with its reward
    bool rewardedClosesItself = true;  // headless runs: close at the end of the countdown, reward included
    bool showFailsToOpen = false;      // showing reports "failed to open" (with `showError`) instead
    std::string loadError = "No fill.";
    std::string showError = "The advert could not be opened.";
    std::string responseText = "simulated response";
};

/// Reads the settings; a malformed file or field is reported in `error` (naming the file and the place, one line
/// per problem) and the defaults are kept for what could not be read. A missing file is no error.
AdSettings readAdSettings(const AssetFiles& files, std::optional<std::string>& error);
/// The same, writing any problem to the log at error level.
AdSettings readAdSettings(const AssetFiles& files);

}  // namespace engine

namespace engine {

class AdService;

/// The service this machine uses in place of a phone's: adverts answered as the settings say.
std::shared_ptr<AdService> makeSimulatedAdService(const AdSettings& settings);

}  // namespace engine
