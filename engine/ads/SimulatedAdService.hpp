// SimulatedAdService.hpp: the advertising service of this machine: banners and rewarded adverts answered by settings.
#pragma once

#include <memory>
#include <vector>

#include "engine/ads/AdEventQueue.hpp"
#include "engine/ads/AdService.hpp"
#include "engine/ads/AdSettings.hpp"

namespace engine {

class SimulatedBannerView;
class SimulatedRewardedAd;

/// Answers loads after `loadDelaySeconds`, fills or fails as the settings say, and shows a rewarded advert as a
/// countdown of `rewardedShowSeconds`. Its time is the sum of update() calls, so tests and headless runs repeat
/// exactly. Nothing is delivered inside the call that caused it: only update() delivers (see AdEventQueue for the
/// order, and for events queued by handlers, which wait for the next update).
/// Make it with std::make_shared (makeSimulatedAdService does): its adverts keep a weak link back to it.
class SimulatedAdService : public AdService, public std::enable_shared_from_this<SimulatedAdService> {
public:
    explicit SimulatedAdService(AdSettings settings);

    void setRaiseAdEventsOnMainThread(bool value) override { eventsOnMainThread_ = value; }
    void initialize(std::function<void()> onComplete) override;
    std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size, AdPosition position) override;
    void loadRewardedAd(const std::string& adUnitId, const AdRequest& request, RewardedLoadCallback callback) override;
    void update(double realSeconds) override;
    bool showingFullScreen() const override;
    AdOverlay overlay() const override;
    void closeFullScreen() override;
    void setClosesItself(bool closesItself) override { settings_.rewardedClosesItself = closesItself; }

    /// Tests change the behaviour here; a change applies to the requests made after it.
    AdSettings& settings() { return settings_; }
    const AdSettings& settings() const { return settings_; }
    /// Seconds of update() time since the service was made.
    double now() const { return nowSeconds_; }
    bool eventsOnMainThread() const { return eventsOnMainThread_; }
    /// The ad unit identifier of the last banner created and of the last rewarded load asked for.
    const std::string& lastBannerAdUnitId() const { return lastBannerAdUnitId_; }
    const std::string& lastRewardedAdUnitId() const { return lastRewardedAdUnitId_; }

    // For the service's own adverts.
    AdEventQueue& events() { return events_; }
    /// Puts the advert on the screen and starts its countdown; false when another one already shows.
    bool beginFullScreen(std::shared_ptr<SimulatedRewardedAd> ad);
    /// Takes the advert off the screen, if it is the one that shows.
    void endFullScreen(const SimulatedRewardedAd& ad);

private:
    void answerRewardedLoad(bool fills, const RewardedLoadCallback& callback);
    void closeItselfWhenCountdownEnds();
    double secondsLeft() const;

    AdSettings settings_;
    AdEventQueue events_;
    double nowSeconds_ = 0.0;
    bool eventsOnMainThread_ = false;
    std::vector<std::weak_ptr<SimulatedBannerView>> banners_;
    std::shared_ptr<SimulatedRewardedAd> fullScreen_;
    double countdownEndsAt_ = 0.0;
    std::string lastBannerAdUnitId_;
    std::string lastRewardedAdUnitId_;
};

}  // namespace engine
