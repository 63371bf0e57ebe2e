// AdsManager.cpp: placeholder until the advertising manager is built.
#include "Scripts/Scenes/AdsManager.hpp"

namespace sixrealms {

void AdsManager::awake() {}
void AdsManager::start() {}
void AdsManager::ShowBannerAd() {}
void AdsManager::DestroyBannerAd() {}
void AdsManager::LoadRewardedAd() {}
void AdsManager::ShowRewardedAd() {}
bool AdsManager::canShowRewardedAd() const { return false; }

}  // namespace sixrealms
