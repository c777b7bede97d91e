// The advertising manager: a banner at the bottom of the screen, interstitials between levels and
// rewarded videos kept loaded, through the mediation SDK (platform/ads); each shown ad is reported
// to the Java plug-in. The build's configuration asset decides whether there are ads at all.
//
// The SDK calls its listeners on a thread of its own. Every listener here first hands the callback
// to the main thread (Framework::Core::Invoke) and only there touches the manager's fields, its
// timers and the game's callback lists: timers and callback lists are main-thread objects.
//
//   ADSManager::instance().RewardGivenCallback += [] { /* grant the reward */ };
//   ADSManager::instance().OnShowRewardAd("double coins");
#pragma once

#include "framework/core/Singleton.h"
#include "framework/core/TimerHandle.h"
#include "game/services/MiraboAppConfig.h"
#include "platform/ads/AdNetwork.h"
#include "platform/core/Delegate.h"

#include <memory>
#include <string>

namespace Game {

class ADSManager : public Framework::Singleton<ADSManager> {
public:
    enum class RewardState { Waiting = 0, Success = 1, Fail = 2 };

    class ATCallbackListener;     // rewarded video
    class InterstitalCallback;    // interstitial
    class BannerCallback;         // banner
    class InitListener;           // the SDK's initialisation

    ADSManager();

    // --- State ---------------------------------------------------------------------------------
    std::shared_ptr<ATCallbackListener> aTCallbackListener;     // made by the first rewarded-video load
    std::shared_ptr<InterstitalCallback> interstitalCallback;   // made by the first interstitial load
    std::shared_ptr<BannerCallback> bannerCallback;             // made by the first banner load
    RewardState myRewardState = RewardState::Waiting;           // how the video being shown went
    std::shared_ptr<MiraboAppConfig> myMiraboAppConfig;         // loaded by InitAdSDK

    // --- The game's callback lists (main thread) ------------------------------------------------
    Engine::Event<> RewardCompleteCallback;   // a rewarded video is available
    Engine::Event<> WaitingRewardCallback;    // a rewarded-video attempt has ended
    Engine::Event<> RewardGivenCallback;      // grant the reward
    Engine::Event<> RewardAbandonCallback;    // the video closed without its reward

    bool isRewardCache = false;               // a rewarded video is believed available
    bool isStartInterstitalTimer = false;     // from a check timer's start until an interstitial loads
    Framework::TimerHandle interstitalTimerObject;   // the interstitial check (created paused, see the .cpp)
    Framework::TimerHandle rewardTimerObject;        // the rewarded-video check, every 5 s for the whole run

    // --- Operations (main thread) ---------------------------------------------------------------
    void InitAdSDK();                                        // start-up, second of the managers
    void OnShowInterstitialAd(const std::string& typeName);  // shows one if ready; asks for the next
    void OnShowRewardAd(const std::string& typeName);        // without ads: granted at once
    void OnShowHideBannerAdBottom(bool value);

    void OnLoadVideo();
    void OnLoadInterstitialAd();
    void OnLoadBannerAd();
    void OnBeginRewardTimer();
    void OnBeginInterstitalTimer();
    void OnCheckReward();                                    // a rewarded video closed
    Engine::AdPairs addsetting();                            // per-network settings of the rewarded placement

private:
    void OnBannerLoadFail();
    void OnWorldReset();

    Framework::TimerHandle m_NoAdsRewardTimer;   // without ads: "a rewarded video is available" every 5 s
    Framework::TimerHandle m_BannerRetryTimer;   // a delayed banner retry after repeated failures
    int m_BannerFailures = 0;                    // failed banner loads in a row
};

}  // namespace Game
