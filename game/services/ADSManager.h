// The advertising manager: banner, interstitials between levels, rewarded videos.
// interface only: body comes with the advertising issue
#pragma once

#include "framework/core/Singleton.h"

#include <string>

namespace Game {

class ADSManager : public Framework::Singleton<ADSManager> {
public:
    ADSManager() = default;

    void InitAdSDK();                                        // start-up, second of the managers
    void OnShowInterstitialAd(const std::string& typeName);  // the result screen's buttons
    void OnShowRewardAd(const std::string& typeName);
    void OnShowHideBannerAdBottom(bool value);
};

}  // namespace Game
