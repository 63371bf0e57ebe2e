// SimulatedRewardedAd.hpp: a loaded rewarded advert of the simulated service: shown once, as a countdown.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ads/AdEventQueue.hpp"
#include "engine/ads/AdService.hpp"

namespace engine {

class SimulatedAdService;

/// Can be shown once. Showing queues "opened" and an impression (and a paid event when the settings say so), or
/// "failed to open"; closing queues the reward (when the countdown was watched to its end) and then "closed".
/// destroy() takes back everything still queued and the advert off the screen.
class SimulatedRewardedAd : public RewardedAd, public std::enable_shared_from_this<SimulatedRewardedAd> {
public:
    SimulatedRewardedAd(std::weak_ptr<SimulatedAdService> service, AdEventQueue::Owner owner, std::string response);

    bool canShowAd() const override { return !used_ && !destroyed_ && !service_.expired(); }
    void show(std::function<void(const AdReward&)> onUserEarnedReward) override;
    void destroy() override;
    std::optional<std::string> responseInfo() const override { return response_; }

    /// Called by the service when the advert leaves the screen; `earned` delivers the reward before "closed".
    void close(bool earned);
    bool destroyed() const { return destroyed_; }

private:
    void failToOpen(SimulatedAdService& service, std::string message);
    void queueOpening(SimulatedAdService& service);
    void queue(SimulatedAdService& service, std::function<void(SimulatedRewardedAd&)> deliver);

    std::weak_ptr<SimulatedAdService> service_;
    AdEventQueue::Owner owner_;
    std::string response_;
    std::function<void(const AdReward&)> onUserEarnedReward_;
    bool used_ = false;
    bool destroyed_ = false;
};

}  // namespace engine
