#include "game/services/ADSManager.h"

namespace Game {

// Until the advertising issue lands the game runs as a build without ads.
void ADSManager::InitAdSDK() {}
void ADSManager::OnShowInterstitialAd(const std::string&) {}
void ADSManager::OnShowRewardAd(const std::string&) {}
void ADSManager::OnShowHideBannerAdBottom(bool) {}

}  // namespace Game
