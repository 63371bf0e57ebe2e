// SimulatedAdService.cpp: the simulated service's clock, its loads, the full-screen countdown and what it shows.
#include "engine/ads/SimulatedAdService.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/ads/SimulatedBannerView.hpp"
#include "engine/ads/SimulatedRewardedAd.hpp"

namespace engine {
namespace {

/// Initialisation and load answers belong to no advert: nothing can take them back.
constexpr AdEventQueue::Owner serviceOwner = 0;

}  // namespace

SimulatedAdService::SimulatedAdService(AdSettings settings) : settings_(std::move(settings)) {}

// Due at the current time, yet only queued, so the caller never gets its callback inside this
// call. An empty callback is tolerated.
void SimulatedAdService::initialize(std::function<void()> onComplete) {
    events_.push(nowSeconds_, serviceOwner, [onComplete = std::move(onComplete)] {
        if (onComplete) onComplete();
    });
}

// The service keeps only a weak link, leaving the banner's lifetime to its holders and its queued
// events. The fresh owner number lets destroy() cancel this banner's events alone.
std::shared_ptr<BannerView> SimulatedAdService::createBanner(const std::string& adUnitId, AdSize, AdPosition) {
    lastBannerAdUnitId_ = adUnitId;
    auto banner = std::make_shared<SimulatedBannerView>(weak_from_this(), events_.newOwner());
    // Drops links to freed banners, so the list does not grow with every banner ever made.
    std::erase_if(banners_, [](const std::weak_ptr<SimulatedBannerView>& b) { return b.expired(); });
    banners_.push_back(banner);
    return banner;
}

void SimulatedAdService::loadRewardedAd(const std::string& adUnitId, const AdRequest&, RewardedLoadCallback callback) {
    lastRewardedAdUnitId_ = adUnitId;
    // Success is decided when the load is asked for: with a delay of 1 second, a load at 2.0 is
    // answered from 3.0 on, whatever rewardedFills has become by then.
    const bool fills = settings_.rewardedFills;
    events_.push(nowSeconds_ + settings_.loadDelaySeconds, serviceOwner,
                 [this, fills, callback = std::move(callback)] { answerRewardedLoad(fills, callback); });
}

void SimulatedAdService::answerRewardedLoad(bool fills, const RewardedLoadCallback& callback) {
    if (!callback) return;
    if (!fills) {
        callback(nullptr, AdError{settings_.loadError});
        return;
    }
    callback(std::make_shared<SimulatedRewardedAd>(weak_from_this(), events_.newOwner(), settings_.responseText),
             std::nullopt);
}

// Time moves first, then the countdown is checked, then events go out. An advert put up by a
// handler is therefore first checked for its end at the next update.
void SimulatedAdService::update(double realSeconds) {
    // A clock that ran backwards or broke gives no time, rather than answering loads early.
    if (std::isfinite(realSeconds) && realSeconds > 0.0) nowSeconds_ += realSeconds;
    closeItselfWhenCountdownEnds();
    events_.deliverDue(nowSeconds_);
}

void SimulatedAdService::closeItselfWhenCountdownEnds() {
    if (!fullScreen_ || !settings_.rewardedClosesItself || nowSeconds_ < countdownEndsAt_) return;
    // The screen is cleared before close() runs, so the service already reports no full-screen
    // advert by then; the local handle keeps the advert alive through the call.
    const std::shared_ptr<SimulatedRewardedAd> ad = std::move(fullScreen_);
    fullScreen_.reset();
    ad->close(true);
}

// A second advert is refused and leaves the first one's countdown untouched. The shared handle
// keeps the advert alive while it shows.
bool SimulatedAdService::beginFullScreen(std::shared_ptr<SimulatedRewardedAd> ad) {
    if (fullScreen_) return false;
    fullScreen_ = std::move(ad);
    countdownEndsAt_ = nowSeconds_ + settings_.rewardedShowSeconds;
    return true;
}

// Compares identity, so ending an advert that is not showing leaves the visible one alone.
void SimulatedAdService::endFullScreen(const SimulatedRewardedAd& ad) {
    if (fullScreen_.get() == &ad) fullScreen_.reset();
}

void SimulatedAdService::closeFullScreen() {
    if (!fullScreen_) return;
    // A 5 second countdown begun at 10.0 ends at 15.0: closing at 14.9 passes false, at 15.0 true.
    const bool watchedToTheEnd = nowSeconds_ >= countdownEndsAt_;
    const std::shared_ptr<SimulatedRewardedAd> ad = std::move(fullScreen_);
    fullScreen_.reset();
    ad->close(watchedToTheEnd);
}

bool SimulatedAdService::showingFullScreen() const { return fullScreen_ != nullptr; }

// Clamped because the clock runs on past the end while the advert waits for the player.
double SimulatedAdService::secondsLeft() const { return std::max(0.0, countdownEndsAt_ - nowSeconds_); }

// One loaded banner is enough for the strip, however many exist. The countdown fields keep their
// defaults unless an advert shows, as the stored end time may belong to an earlier one.
AdOverlay SimulatedAdService::overlay() const {
    AdOverlay shown;
    shown.bannerShown = std::any_of(banners_.begin(), banners_.end(), [](const std::weak_ptr<SimulatedBannerView>& b) {
        const std::shared_ptr<SimulatedBannerView> banner = b.lock();
        return banner && banner->shown();
    });
    if (fullScreen_) {
        shown.fullScreenShown = true;
        shown.secondsLeft = secondsLeft();
        shown.closeOffered = shown.secondsLeft <= 0.0;
    }
    return shown;
}

}  // namespace engine

namespace engine {

std::shared_ptr<AdService> makeSimulatedAdService(const AdSettings& settings) {
    return std::make_shared<SimulatedAdService>(settings);
}

}  // namespace engine
