// SimulatedRewardedAd.cpp: showing a simulated rewarded advert once, and the reward and close that end it.
#include "engine/ads/SimulatedRewardedAd.hpp"

#include <optional>
#include <utility>

#include "engine/ads/SimulatedAdService.hpp"

namespace engine {
namespace {

constexpr const char* alreadyShownError = "The advert has already been shown.";
constexpr const char* anotherShowingError = "Another advert is already showing.";

}  // namespace

SimulatedRewardedAd::SimulatedRewardedAd(std::weak_ptr<SimulatedAdService> service, AdEventQueue::Owner owner,
                                         std::string response)
    : service_(std::move(service)), owner_(owner), response_(std::move(response)) {}

void SimulatedRewardedAd::queue(SimulatedAdService& service, std::function<void(SimulatedRewardedAd&)> deliver) {
    // Due at once, yet never inside the call that queued it: the next update delivers it.
    service.events().push(service.now(), owner_, [self = shared_from_this(), deliver = std::move(deliver)] {
        if (!self->destroyed_) deliver(*self);
    });
}

void SimulatedRewardedAd::show(std::function<void(const AdReward&)> onUserEarnedReward) {
    const std::shared_ptr<SimulatedAdService> service = service_.lock();
    if (!service || destroyed_) return;
    if (used_) {
        failToOpen(*service, alreadyShownError);
        return;
    }
    used_ = true;
    if (service->settings().showFailsToOpen) {
        failToOpen(*service, service->settings().showError);
        return;
    }
    if (!service->beginFullScreen(shared_from_this())) {
        failToOpen(*service, anotherShowingError);
        return;
    }
    onUserEarnedReward_ = std::move(onUserEarnedReward);
    queueOpening(*service);
}

void SimulatedRewardedAd::failToOpen(SimulatedAdService& service, std::string message) {
    queue(service, [error = AdError{std::move(message)}](SimulatedRewardedAd& ad) {
        raiseAdEvent(ad.onAdFullScreenContentFailed, error);
    });
}

void SimulatedRewardedAd::queueOpening(SimulatedAdService& service) {
    queue(service, [](SimulatedRewardedAd& ad) {
        raiseAdEvent(ad.onAdFullScreenContentOpened);
    });
    queue(service, [](SimulatedRewardedAd& ad) {
        raiseAdEvent(ad.onAdImpressionRecorded);
    });
    const AdSettings& settings = service.settings();
    if (!settings.rewardedPaysOnImpression) return;
    queue(service, [value = AdValue{settings.paidValue, settings.currencyCode}](SimulatedRewardedAd& ad) {
        raiseAdEvent(ad.onAdPaid, value);
    });
}

void SimulatedRewardedAd::close(bool earned) {
    const std::shared_ptr<SimulatedAdService> service = service_.lock();
    if (!service || destroyed_) return;
    std::optional<AdReward> reward;
    if (earned) reward = AdReward{service->settings().rewardType, service->settings().rewardAmount};
    // The reward and the close end one showing, in that order, in one delivery: the game destroys the advert in its
    // reward handler, yet the player still sees the advert close, and so does the game.
    service->events().push(service->now(), owner_, [self = shared_from_this(), reward] {
        if (self->destroyed_) return;
        if (reward) {
            // Moved out first: the callback may destroy the advert, and with it this very function.
            const std::function<void(const AdReward&)> onReward = std::move(self->onUserEarnedReward_);
            if (onReward) onReward(*reward);
        }
        raiseAdEvent(self->onAdFullScreenContentClosed);
    });
}

void SimulatedRewardedAd::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    onUserEarnedReward_ = nullptr;
    if (const std::shared_ptr<SimulatedAdService> service = service_.lock()) {
        service->events().cancel(owner_);
        service->endFullScreen(*this);
    }
}

}  // namespace engine
