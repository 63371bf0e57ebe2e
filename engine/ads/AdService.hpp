// AdService.hpp: what the game needs of an advertising service: banners, rewarded adverts and their events.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class AssetFiles;

struct AdError {
    std::string message;
};

/// Revenue reported for an advert: an amount in micros of the currency and the currency's code.
struct AdValue {
    std::int64_t value = 0;
    std::string currencyCode;
};

struct AdReward {
    std::string type;
    double amount = 0.0;
};

/// A new, empty ad request for every load.
struct AdRequest {};

enum class AdSize { Banner };
enum class AdPosition { Bottom };

/// What the adverts put over the game right now, for a window to draw; a plain copy, so drawing needs no service.
struct AdOverlay {
    /// A banner has loaded and has not been destroyed: a strip at the bottom of the screen.
    bool bannerShown = false;
    /// A rewarded advert covers the whole screen.
    bool fullScreenShown = false;
    /// Seconds of its countdown still to run (0 once it is over).
    double secondsLeft = 0.0;
    /// The countdown is over and the advert waits for the player to close it, reward included.
    bool closeOffered = false;

    bool operator==(const AdOverlay&) const = default;
};

/// A banner strip. Events are delivered on the game thread, between frames, never inside the call that caused
/// them; a handler may destroy the banner (its own handle stays valid until the handler returns).
class BannerView {
public:
    virtual ~BannerView() = default;

    std::function<void()> onBannerAdLoaded;
    std::function<void(const AdError&)> onBannerAdLoadFailed;
    std::function<void(const AdValue&)> onAdPaid;
    std::function<void()> onAdImpressionRecorded;
    std::function<void()> onAdClicked;
    std::function<void()> onAdFullScreenContentOpened;
    std::function<void()> onAdFullScreenContentClosed;

    virtual void loadAd(const AdRequest& request) = 0;
    /// Removes the banner; it delivers no event afterwards.
    virtual void destroy() = 0;
    /// The text of the last response; nullopt when there has been none.
    virtual std::optional<std::string> responseInfo() const = 0;
};

/// A loaded rewarded advert. Same delivery rules as the banner; the reward callback comes before
/// onAdFullScreenContentClosed, and it may destroy the advert.
class RewardedAd {
public:
    virtual ~RewardedAd() = default;

    std::function<void(const AdValue&)> onAdPaid;
    std::function<void()> onAdImpressionRecorded;
    std::function<void()> onAdClicked;
    std::function<void()> onAdFullScreenContentOpened;
    std::function<void()> onAdFullScreenContentClosed;
    std::function<void(const AdError&)> onAdFullScreenContentFailed;

    virtual bool canShowAd() const = 0;
    virtual void show(std::function<void(const AdReward&)> onUserEarnedReward) = 0;
    /// Releases the advert (taking it off the screen if it shows); it delivers no event afterwards, not even one
    /// already queued.
    virtual void destroy() = 0;
    virtual std::optional<std::string> responseInfo() const = 0;
};

class AdService {
public:
    /// Receives the advert, or nullptr with an error.
    using RewardedLoadCallback = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;

    virtual ~AdService() = default;

    /// Events on the game thread. Ours always delivers there; the option is kept so the game states what it relies on.
    virtual void setRaiseAdEventsOnMainThread(bool value) = 0;
    virtual void initialize(std::function<void()> onComplete) = 0;

    virtual std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size, AdPosition position) = 0;
    virtual void loadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                                RewardedLoadCallback callback) = 0;

    /// Called by the world once per frame with the frame's real length: advances the service's own timers and
    /// delivers the events that are due, in the order they arose.
    virtual void update(double realSeconds) = 0;
    /// True while a full-screen advert covers the game: the world then stops its clock and drops input.
    virtual bool showingFullScreen() const = 0;

    // What a front end needs beyond the game's own calls. The defaults suit a service that shows nothing.

    virtual AdOverlay overlay() const { return {}; }
    /// The player closes the full-screen advert: after its countdown with the reward, before it without.
    virtual void closeFullScreen() {}
    /// Who ends a full-screen advert once its countdown is over, overriding the settings for this run: the
    /// advert itself (true: runs where nobody can press Close, so that they cannot wait forever) or the player
    /// through closeFullScreen() (false: a window that draws the Close button).
    virtual void setClosesItself(bool /*closesItself*/) {}
};

}  // namespace engine
