// SimulatedBannerView.cpp: a simulated banner's load answered after the settings' delay, with its events in order.
#include "engine/ads/SimulatedBannerView.hpp"

#include <utility>

#include "engine/ads/SimulatedAdService.hpp"

namespace engine {

SimulatedBannerView::SimulatedBannerView(std::weak_ptr<SimulatedAdService> service, AdEventQueue::Owner owner)
    : service_(std::move(service)), owner_(owner) {}

void SimulatedBannerView::queue(SimulatedAdService& service, std::function<void(SimulatedBannerView&)> deliver) {
    // The event holds the banner: a handler that destroys it (or drops the game's last handle) cannot free it
    // while the handler still runs.
    const double due = service.now() + service.settings().loadDelaySeconds;
    service.events().push(due, owner_, [self = shared_from_this(), deliver = std::move(deliver)] {
        if (!self->destroyed_) deliver(*self);
    });
}

void SimulatedBannerView::loadAd(const AdRequest&) {
    const std::shared_ptr<SimulatedAdService> service = service_.lock();
    if (!service || destroyed_) return;
    if (service->settings().bannerFills) {
        queueFill(*service);
    } else {
        queueFailure(*service);
    }
}

void SimulatedBannerView::queueFill(SimulatedAdService& service) {
    const AdSettings& settings = service.settings();
    queue(service, [response = settings.responseText](SimulatedBannerView& banner) {
        banner.loaded_ = true;
        banner.response_ = response;
        raiseAdEvent(banner.onBannerAdLoaded);
    });
    queue(service, [](SimulatedBannerView& banner) {
        raiseAdEvent(banner.onAdImpressionRecorded);
    });
    if (!settings.bannerPaysOnImpression) return;
    queue(service, [value = AdValue{settings.paidValue, settings.currencyCode}](SimulatedBannerView& banner) {
        raiseAdEvent(banner.onAdPaid, value);
    });
}

void SimulatedBannerView::queueFailure(SimulatedAdService& service) {
    queue(service, [error = AdError{service.settings().loadError}](SimulatedBannerView& banner) {
        raiseAdEvent(banner.onBannerAdLoadFailed, error);
    });
}

void SimulatedBannerView::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    if (const std::shared_ptr<SimulatedAdService> service = service_.lock()) service->events().cancel(owner_);
}

}  // namespace engine
