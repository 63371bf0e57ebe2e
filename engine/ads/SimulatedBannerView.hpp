// SimulatedBannerView.hpp: a banner of the simulated service: loads, fills or fails, reports impression and pay.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/ads/AdEventQueue.hpp"
#include "engine/ads/AdService.hpp"

namespace engine {

class SimulatedAdService;

/// Every load queues its answer on the service; destroy() takes back whatever is still queued. Calls after
/// destroy(), or once the service is gone, do nothing.
class SimulatedBannerView : public BannerView, public std::enable_shared_from_this<SimulatedBannerView> {
public:
    SimulatedBannerView(std::weak_ptr<SimulatedAdService> service, AdEventQueue::Owner owner);

    void loadAd(const AdRequest& request) override;
    void destroy() override;
    std::optional<std::string> responseInfo() const override { return response_; }

    /// Loaded and not destroyed: the strip is on the screen.
    bool shown() const { return loaded_ && !destroyed_; }
    bool destroyed() const { return destroyed_; }

private:
    void queueFill(SimulatedAdService& service);
    void queueFailure(SimulatedAdService& service);
    /// Queues a call to one of the handlers, made only if the banner still lives when it falls due.
    void queue(SimulatedAdService& service, std::function<void(SimulatedBannerView&)> deliver);

    std::weak_ptr<SimulatedAdService> service_;
    AdEventQueue::Owner owner_;
    std::optional<std::string> response_;
    bool loaded_ = false;
    bool destroyed_ = false;
};

}  // namespace engine
