// AdsManager.hpp: the game's one link to the advertising service: banners in levels, the rewarded skip, level context.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Scripts/Extensions/Region.hpp"
#include "engine/core/ErrorOnce.hpp"
#include "engine/ads/AdService.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

/// The first one created becomes Instance and survives every scene load; a later one removes itself (the
/// component only) at creation. Every service event is logged with a fixed message. While a level runs,
/// CurrentSceneLevel and Region say which level is played, so that the reward can finish it after its scene has
/// lost control.
class AdsManager : public engine::Component {
public:
    static inline engine::Ref<AdsManager> Instance;

    /// Level scenes started since the last banner loaded.
    int ActualSceneCount = 0;
    /// A banner is requested only once ActualSceneCount has reached this.
    int SceneCount = 0;
    /// Scene level of the level being played; 0 outside levels (written by the interface).
    int CurrentSceneLevel = 0;
    /// Region of the level being played (written by the level's talking character).
    sixrealms::Region Region = sixrealms::Region::Forest;
    /// The loaded rewarded advert, if any.
    std::shared_ptr<engine::RewardedAd> RewardedAd;

    static void describe(engine::Fields<AdsManager>& f) {
        f("ActualSceneCount", &AdsManager::ActualSceneCount)("SceneCount", &AdsManager::SceneCount)(
            "CurrentSceneLevel", &AdsManager::CurrentSceneLevel)("Region", &AdsManager::Region);
    }

    void awake() override;
    void start() override;

    void ShowBannerAd();
    void DestroyBannerAd();
    void LoadRewardedAd();
    void ShowRewardedAd();
    /// A rewarded advert is held and the service says it can be shown now.
    bool canShowRewardedAd() const;
    /// A banner is created (loading or shown).
    bool hasBanner() const { return static_cast<bool>(bannerView_); }

private:
    void CreateBannerView();
    void ListenToBannerAdEvents();
    void RegisterRewardedAdEventHandlers(const std::shared_ptr<engine::RewardedAd>& ad);

    /// The run's advertising service; without one, the first caller logs a single error line.
    engine::AdService* service();
    void readAdUnitIds();
    void onBannerLoaded(const std::shared_ptr<engine::BannerView>& banner);
    void onRewardedAdAnswered(std::shared_ptr<engine::RewardedAd> ad, const std::optional<engine::AdError>& error);
    void keepRewardedAd(std::shared_ptr<engine::RewardedAd> ad);
    void releaseRewardedAd();
    /// The player watched the advert through: the level counts as finished and the next one loads at once.
    void onUserEarnedReward(const engine::AdReward& reward);

    std::string bannerAdUnitId_;
    std::string rewardedAdUnitId_;
    std::shared_ptr<engine::BannerView> bannerView_;
    engine::ErrorOnce reported_;
};

}  // namespace sixrealms
