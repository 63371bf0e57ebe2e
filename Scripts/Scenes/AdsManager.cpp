// AdsManager.cpp: banners every few level starts, the rewarded skip that finishes a level, and their log lines.
#include "Scripts/Scenes/AdsManager.hpp"

#include <array>
#include <charconv>
#include <initializer_list>
#include <string_view>

#include "Scripts/Scenes/LevelProgressionX.hpp"
#include "engine/ads/AdSettings.hpp"
#include "engine/assets/AssetFiles.hpp"
#include "engine/assets/WorldAssetFiles.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/World.hpp"

namespace sixrealms {
namespace {

// The service's own texts follow the prefixes that end in ": ".
constexpr std::string_view startMessage = "Start AdsManager";
constexpr std::string_view creatingBannerMessage = "Creating banner view";
constexpr std::string_view listeningMessage = "ListenToBannerAdEvents";
constexpr std::string_view loadingBannerMessage = "Loading banner ad.";
constexpr std::string_view bannerLoadedPrefix = "1. Banner view loaded an ad with response : ";
constexpr std::string_view bannerFailedPrefix = "2. Banner view failed to load an ad with error : ";
constexpr std::string_view bannerPaidPattern = "3. Banner view paid {0} {1}.";
constexpr std::string_view bannerImpressionMessage = "4. Banner view recorded an impression.";
constexpr std::string_view bannerClickedMessage = "5. Banner view was clicked.";
constexpr std::string_view bannerOpenedMessage = "6. Banner view full screen content opened.";
constexpr std::string_view bannerClosedMessage = "7. Banner view full screen content closed.";
constexpr std::string_view destroyingBannerMessage = "Destroying banner view.";
constexpr std::string_view loadingRewardedMessage = "Loading the Rewarded ad.";
constexpr std::string_view rewardedFailedPrefix = "Rewarded ad failed to load an ad with error : ";
constexpr std::string_view rewardedLoadedPrefix = "Rewarded ad loaded with response : ";
constexpr std::string_view notReadyMessage = "Rewarded ad is not ready yet.";
constexpr std::string_view showingRewardedMessage = "Showing Rewarded ad.";
constexpr std::string_view rewardPattern = "Rewarded ad rewarded the user. Type: {0}, amount: {1}.";
constexpr std::string_view rewardedPaidPattern = "Rewarded ad paid {0} {1}.";
constexpr std::string_view rewardedImpressionMessage = "Rewarded ad recorded an impression.";
constexpr std::string_view rewardedClickedMessage = "Rewarded ad was clicked.";
constexpr std::string_view rewardedOpenedMessage = "Rewarded ad full screen content opened.";
constexpr std::string_view rewardedClosedPrefix = "Rewarded ad full screen content closed. ";
constexpr std::string_view rewardedOpenFailedPrefix = "Rewarded ad failed to open full screen content with error : ";
constexpr std::string_view noServiceMessage =
    "AdsManager: this run has no advertising service; banners and rewarded adverts are left out";
constexpr std::string_view noBannerMessage = "AdsManager: the advertising service made no banner; none is shown";
constexpr std::string_view settingsErrorPrefix = "AdsManager: ";

/// Each "{n}" takes the n-th argument, in one pass, so an argument that itself reads "{1}" stays as it is.
std::string filledByPosition(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
    std::string out;
    std::size_t at = 0;
    while (at < pattern.size()) {
        const std::size_t close = pattern.find('}', at);
        std::size_t index = 0;
        const char* digitsEnd = pattern.data() + (close == std::string_view::npos ? 0 : close);
        const bool placeholder = pattern[at] == '{' && close != std::string_view::npos && close > at + 1 &&
                                 std::from_chars(pattern.data() + at + 1, digitsEnd, index).ptr == digitsEnd &&
                                 index < arguments.size();
        if (placeholder) {
            out += *(arguments.begin() + index);
            at = close + 1;
        } else {
            out += pattern[at++];
        }
    }
    return out;
}

/// The shortest text that reads back as the same double: 10 gives "10", 2.5 gives "2.5".
std::string shortestText(double value) {
    constexpr std::size_t longestDoubleText = 32;
    std::array<char, longestDoubleText> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (error != std::errc{}) return {};
    return std::string(buffer.data(), end);
}

/// An absent response or error gives an empty text after the message's prefix.
std::string textOrEmpty(const std::optional<std::string>& text) { return text.value_or(std::string{}); }
std::string textOrEmpty(const std::optional<engine::AdError>& error) {
    return error ? error->message : std::string{};
}

std::string withSuffix(std::string_view prefix, std::string_view text) {
    std::string line(prefix);
    line += text;
    return line;
}

}  // namespace

void AdsManager::awake() {
    if (AdsManager* survivor = Instance.get(); survivor && survivor != this) {
        // The survivor already carries the counters and the level context; only this component goes.
        world().destroy(*this);
        return;
    }
    Instance = this;
    // Scenes author the managers as a root; the engine logs one placed under another object and lets it go.
    world().keepAcrossSceneLoads(gameObject());
}

void AdsManager::start() {
    engine::Log::info(startMessage);
    readAdUnitIds();
    engine::AdService* ads = service();
    if (!ads) return;
    ads->setRaiseAdEventsOnMainThread(true);
    ads->initialize([] {});
}

void AdsManager::readAdUnitIds() {
    std::optional<std::string> error;
    // A hand-built world has no asset files: its ad units are the settings' defaults.
    static const engine::AssetFiles noFiles;
    const engine::AssetFiles* files = engine::worldAssetFiles(world());
    const engine::AdSettings settings = engine::readAdSettings(files ? *files : noFiles, error);
    if (error) engine::Log::error(withSuffix(settingsErrorPrefix, *error));
    bannerAdUnitId_ = settings.bannerAdUnitId;
    rewardedAdUnitId_ = settings.rewardedAdUnitId;
}

engine::AdService* AdsManager::service() {
    engine::AdService* ads = world().services().ads.get();
    if (!ads) reported_(std::string(noServiceMessage));
    return ads;
}

void AdsManager::ShowBannerAd() {
    if (ActualSceneCount < SceneCount) return;
    if (!service()) return;
    CreateBannerView();
    if (!bannerView_) return;
    ListenToBannerAdEvents();
    engine::Log::info(loadingBannerMessage);
    bannerView_->loadAd(engine::AdRequest{});
}

void AdsManager::CreateBannerView() {
    if (bannerView_) DestroyBannerAd();
    engine::Log::info(creatingBannerMessage);
    bannerView_ = service()->createBanner(bannerAdUnitId_, engine::AdSize::Banner, engine::AdPosition::Bottom);
    if (!bannerView_) engine::Log::error(noBannerMessage);
}

void AdsManager::ListenToBannerAdEvents() {
    engine::Log::info(listeningMessage);
    engine::BannerView& banner = *bannerView_;
    const engine::Ref<AdsManager> self(this);
    const std::weak_ptr<engine::BannerView> weakBanner = bannerView_;
    banner.onBannerAdLoaded = [self, weakBanner] {
        if (AdsManager* manager = self.get()) manager->onBannerLoaded(weakBanner.lock());
    };
    banner.onBannerAdLoadFailed = [](const engine::AdError& error) {
        engine::Log::error(withSuffix(bannerFailedPrefix, error.message));
    };
    // A banner that has earned its revenue goes at once; the call below may end this handler's banner.
    banner.onAdPaid = [self](const engine::AdValue& value) {
        engine::Log::info(filledByPosition(bannerPaidPattern, {std::to_string(value.value), value.currencyCode}));
        if (AdsManager* manager = self.get()) manager->DestroyBannerAd();
    };
    banner.onAdImpressionRecorded = [] { engine::Log::info(bannerImpressionMessage); };
    banner.onAdClicked = [] { engine::Log::info(bannerClickedMessage); };
    banner.onAdFullScreenContentOpened = [] { engine::Log::info(bannerOpenedMessage); };
    banner.onAdFullScreenContentClosed = [] { engine::Log::info(bannerClosedMessage); };
}

void AdsManager::onBannerLoaded(const std::shared_ptr<engine::BannerView>& banner) {
    engine::Log::info(withSuffix(bannerLoadedPrefix, banner ? textOrEmpty(banner->responseInfo()) : std::string{}));
    ActualSceneCount = 0;
}

void AdsManager::DestroyBannerAd() {
    if (!bannerView_) return;
    engine::Log::info(destroyingBannerMessage);
    // Forgotten before it is destroyed, so a handler the destroy reaches sees no banner any more.
    const std::shared_ptr<engine::BannerView> banner = std::move(bannerView_);
    bannerView_.reset();
    banner->destroy();
}

void AdsManager::LoadRewardedAd() {
    releaseRewardedAd();
    engine::AdService* ads = service();
    if (!ads) return;
    engine::Log::info(loadingRewardedMessage);
    const engine::Ref<AdsManager> self(this);
    ads->loadRewardedAd(rewardedAdUnitId_, engine::AdRequest{},
                        [self](std::shared_ptr<engine::RewardedAd> ad, std::optional<engine::AdError> error) {
                            if (AdsManager* manager = self.get()) manager->onRewardedAdAnswered(std::move(ad), error);
                        });
}

void AdsManager::onRewardedAdAnswered(std::shared_ptr<engine::RewardedAd> ad,
                                      const std::optional<engine::AdError>& error) {
    if (!ad || error) {
        engine::Log::error(withSuffix(rewardedFailedPrefix, textOrEmpty(error)));
        return;
    }
    engine::Log::info(withSuffix(rewardedLoadedPrefix, textOrEmpty(ad->responseInfo())));
    keepRewardedAd(std::move(ad));
}

void AdsManager::keepRewardedAd(std::shared_ptr<engine::RewardedAd> ad) {
    // Two loads in flight: the later answer wins, and the earlier advert is released rather than left to raise
    // events nobody holds it for.
    if (RewardedAd && RewardedAd != ad) releaseRewardedAd();
    RewardedAd = std::move(ad);
    RegisterRewardedAdEventHandlers(RewardedAd);
}

void AdsManager::RegisterRewardedAdEventHandlers(const std::shared_ptr<engine::RewardedAd>& ad) {
    const engine::Ref<AdsManager> self(this);
    ad->onAdPaid = [](const engine::AdValue& value) {
        engine::Log::info(filledByPosition(rewardedPaidPattern, {std::to_string(value.value), value.currencyCode}));
    };
    ad->onAdImpressionRecorded = [] { engine::Log::info(rewardedImpressionMessage); };
    ad->onAdClicked = [] { engine::Log::info(rewardedClickedMessage); };
    ad->onAdFullScreenContentOpened = [] { engine::Log::info(rewardedOpenedMessage); };
    ad->onAdFullScreenContentClosed = [self] {
        const AdsManager* manager = self.get();
        if (!manager) return;
        engine::Log::info(std::string(rewardedClosedPrefix) + engine::enumName(manager->Region) + " " +
                          std::to_string(manager->CurrentSceneLevel));
    };
    // The new load releases the advert whose handler this is; nothing here is touched after it.
    ad->onAdFullScreenContentFailed = [self](const engine::AdError& error) {
        engine::Log::error(withSuffix(rewardedOpenFailedPrefix, error.message));
        if (AdsManager* manager = self.get()) manager->LoadRewardedAd();
    };
}

void AdsManager::releaseRewardedAd() {
    if (!RewardedAd) return;
    const std::shared_ptr<engine::RewardedAd> ad = std::move(RewardedAd);
    RewardedAd.reset();
    ad->destroy();
}

bool AdsManager::canShowRewardedAd() const { return RewardedAd && RewardedAd->canShowAd(); }

void AdsManager::ShowRewardedAd() {
    if (!canShowRewardedAd()) {
        engine::Log::error(notReadyMessage);
        return;
    }
    engine::Log::info(showingRewardedMessage);
    const engine::Ref<AdsManager> self(this);
    // The reward releases the advert that holds this callback; nothing of the callback is touched after it.
    RewardedAd->show([self](const engine::AdReward& reward) {
        if (AdsManager* manager = self.get()) manager->onUserEarnedReward(engine::AdReward(reward));
    });
}

void AdsManager::onUserEarnedReward(const engine::AdReward& reward) {
    engine::Log::info(filledByPosition(rewardPattern, {reward.type, shortestText(reward.amount)}));
    DestroyBannerAd();
    releaseRewardedAd();
    // Whatever the type or amount, the level counts as finished.
    const LevelProgressionX::FinishedLevel finished{Region, CurrentSceneLevel};
    LevelProgressionX::finishLevel(world(), finished);
    world().requestSceneLoad(LevelProgressionX::nextSceneInBuild(world(), finished.region, finished.sceneLevel));
}

}  // namespace sixrealms
