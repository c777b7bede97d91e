/*
 * Loads and shows rewarded videos, interstitials and a banner through AdSdk, and reports how a
 * rewarded video ended through callback lists. InitAdSDK has to come first: it loads the
 * configuration that supplies the placement ids and chooses between real ads and a mode that
 * grants rewards without them. Each load method registers its listener on first use, and the
 * listeners pass SDK events to the main thread, where they change the manager's state. Rewarded
 * videos are topped up by a repeating check, interstitials by show requests and closes, and the
 * banner by retries after failed loads.
 */
#include "game/services/ADSManager.h"

#include "framework/core/Core.h"
#include "framework/core/TimerSystem.h"
#include "game/services/AppConfig.h"
#include "game/services/PhonePluginHelper.h"
#include "platform/ads/AdSdk.h"
#include "platform/assets/Resources.h"
#include "platform/core/Application.h"
#include "platform/core/Format.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <utility>

namespace Game {

using Engine::AdPairs;
using Engine::AdSdk;
using Engine::Debug;

namespace {

// Used both for the size asked of the network and for the rectangle the banner is shown in, so the
// two stay equal.
constexpr int kBannerHeight = 200;   // pixels, at the bottom of the screen

// Targeting extras sent with every load.
AdPairs RewardedExtras() { return {{"age", "22"}, {"sex", "lady"}, {"rv", "1"}}; }
AdPairs InterstitialExtras() { return {{"age", "22"}, {"sex", "lady"}, {"interstitial", "3"}}; }
// The size is worked out anew for every load from the current screen width: a screen 1080 pixels
// wide asks for "1080x200".
AdPairs BannerExtras() {
    return {{"age", "22"}, {"sex", "lady"}, {"banner", "2"},
            {AdSdk::kBannerSizeExtra, Engine::Format("{0}x{1}", Engine::Screen::width(), kBannerHeight)}};
}

// Runs `work` on the main thread, in Core's next per-frame step. Listener callbacks come from the
// SDK's thread and must not touch the manager there.
template <class Work>
void OnMainThread(Work work) {
    // The work runs after the SDK's call has returned, so it must own what it uses: callers
    // capture the string arguments by copy, not by reference. When Invoke returns false the work
    // never runs, and any state change it carried is lost with it.
    if (!Framework::Core::Invoke(Framework::ObjectCallback([work = std::move(work)](const std::any&) { work(); })))
        Debug::LogWarning("An ad callback was dropped: no main-thread dispatcher is running");
}

// After the n-th failed banner load in a row: the first retry goes at once, then the wait doubles
// from 1 s up to a minute. A network that fails at once (no connection) would otherwise be asked
// again on every frame for as long as the app runs.
float BannerRetryDelay(int failures) {
    // Failures 1, 2, 3, 4 give 0, 1, 2 and 4 s; failure 7 gives 32 s, and from failure 8 on the 64
    // s is cut to 60. The inner limit of 6 keeps the shift from overflowing however long the
    // failures go on.
    if (failures <= 1) return 0.f;
    return std::min(60.f, static_cast<float>(1 << std::min(failures - 2, 6)));
}

}  // namespace

// --- Listeners: each callback goes to the main thread before anything else --------------------

class ADSManager::InitListener : public Engine::IAdInitListener {
public:
    // Both outcomes are only logged. Nothing in the manager waits for them: InitAdSDK goes on to
    // its first loads straight after AdSdk::Init.
    void initSuccess() override {
        OnMainThread([] { Debug::Log("Developer Develop callback SDK initSuccess"); });
    }
    void initFail(const std::string& message) override {
        OnMainThread([message] { Debug::Log("Developer callback SDK initFail:" + message); });
    }
};

// Turns the events of one video into myRewardState, which OnCheckReward reads at the close. Start,
// reward, close goes Fail, Success, then the grant; start, close stays at Fail and counts as
// abandoned. The reward therefore has to be handled before the close to count.
class ADSManager::ATCallbackListener : public Engine::IRewardedVideoListener {
public:
    explicit ATCallbackListener(ADSManager& owner) : m(owner) {}

    void onRewardedVideoAdLoaded(const std::string&) override {
        // Captures the manager itself, not this listener, so a queued step does not depend on the
        // listener still existing after OnWorldReset has dropped it. The manager must outlive the
        // queued steps.
        OnMainThread([&m = m] {
            Debug::Log("Developer onRewardedVideoAdLoaded------");
            // Raised before the callbacks run, so a subscriber that reads the flag already sees a
            // video available.
            m.isRewardCache = true;
            m.RewardCompleteCallback.Invoke();
        });
    }
    void onRewardedVideoAdLoadFail(const std::string&, const std::string& code, const std::string& message) override {
        OnMainThread([code, message] { Debug::Log("Developer onRewardedVideoAdLoadFail------:code" + code + "--message:" + message); });
    }
    void onRewardedVideoAdPlayStart(const std::string&) override {
        OnMainThread([&m = m] {
            Debug::Log("Developer onRewardedVideoAdPlayStart------");
            m.myRewardState = RewardState::Fail;   // closed before its reward, it counts as abandoned
        });
    }
    void onRewardedVideoAdPlayEnd(const std::string&) override {
        OnMainThread([] { Debug::Log("Developer onRewardedVideoAdPlayEnd------"); });
    }
    void onRewardedVideoAdPlayFail(const std::string&, const std::string& code, const std::string& message) override {
        OnMainThread([code, message] { Debug::Log("Developer onRewardedVideoAdPlayFail------code:" + code + "---message:" + message); });
    }
    void onRewardedVideoAdPlayClosed(const std::string&, bool isReward) override {
        // The SDK's isReward is only logged; the outcome is decided by the state that the start
        // and reward steps left behind.
        OnMainThread([&m = m, isReward] {
            Debug::Log(std::string("Developer onRewardedVideoAdPlayClosed------isReward:") + (isReward ? "True" : "False"));
            m.OnCheckReward();
        });
    }
    void onRewardedVideoAdPlayClicked(const std::string&) override {
        OnMainThread([] { Debug::Log("Developer onRewardVideoAdPlayClicked------"); });
    }
    void onReward(const std::string&) override {
        OnMainThread([&m = m] {
            Debug::Log("Developer onReward------");
            m.myRewardState = RewardState::Success;
        });
    }

private:
    ADSManager& m;
};

// Keeps isStartInterstitalTimer in step with loading: a successful load lowers it and stops the
// check, a failed load sets the check up again, and a close asks for the next ad if none is ready.
class ADSManager::InterstitalCallback : public Engine::IInterstitialListener {
public:
    explicit InterstitalCallback(ADSManager& owner) : m(owner) {}

    void onInterstitialAdLoad(const std::string& placement) override {
        OnMainThread([&m = m, placement] {
            Debug::Log("sssssssssssssssssssssssssssssssssLoaded :" + placement);
            m.isStartInterstitalTimer = false;
            m.interstitalTimerObject.Stop();   // only if that check is still running: a finished one may serve others
        });
    }
    void onInterstitialAdLoadFail(const std::string& placement, const std::string& code, const std::string& message) override {
        OnMainThread([&m = m, placement, code, message] {
            Debug::Log("sssssssssssssssssssssssssssssssss onInterstitialAdLoadFail :" + placement + "--code:" + code + "--msg:" + message);
            // The flag stays up until a load succeeds, so a run of failures sets up the check at
            // most once. InitAdSDK has already raised it when ads are on, so failures before the
            // first successful load change nothing here.
            if (!m.isStartInterstitalTimer) m.OnBeginInterstitalTimer();
        });
    }
    void onInterstitialAdClick(const std::string& placement) override {
        OnMainThread([placement] { Debug::Log("ssssssssssssssssssssssssssssssClick :" + placement); });
    }
    void onInterstitialAdClose(const std::string& placement) override {
        OnMainThread([&m = m, placement] {
            Debug::Log("sssssssssssssssssssssssssssssssssClose :" + placement);
            if (!m.myMiraboAppConfig || !AdSdk::HasInterstitialReady(m.myMiraboAppConfig->InterstitialAdID)) m.OnLoadInterstitialAd();
        });
    }
    void onInterstitialAdShow(const std::string&) override {
        OnMainThread([] { Debug::Log("sssssssssssssssssssssssssssssssssShow"); });
    }
    void onInterstitialAdStartPlayingVideo(const std::string&) override {
        OnMainThread([] { Debug::Log("sssssssssssssssssssssssssssssssssPlayerVideo"); });
    }
    void onInterstitialAdEndPlayingVideo(const std::string& placement) override {
        OnMainThread([placement] { Debug::Log("sssssssssssssssssssssssssssssssssPlaying:" + placement); });
    }
    void onInterstitialAdFailedToPlayVideo(const std::string&, const std::string&, const std::string&) override {
        OnMainThread([] { Debug::Log("sssssssssssssssssssssssssssssssssfailedtoplay"); });
    }
    void onInterstitialAdFailedToShow(const std::string&) override {
        OnMainThread([] { Debug::Log("sssssssssssssssssssssssssssssssssFailedToShow"); });
    }

private:
    ADSManager& m;
};

// A loaded banner is shown at once and a failed load goes to the retry logic. Failures of the
// SDK's own automatic refresh are only logged and do not count towards the retry delay.
class ADSManager::BannerCallback : public Engine::IBannerListener {
public:
    explicit BannerCallback(ADSManager& owner) : m(owner) {}

    void onAdLoad(const std::string& placement) override {
        OnMainThread([&m = m, placement] {
            Debug::Log("Developer callback onAdLoad :" + placement);
            // Ends the run of failures, so the next failed load is again retried without a wait.
            m.m_BannerFailures = 0;
            const int width = Engine::Screen::width(), height = Engine::Screen::height();   // the screen as it is now
            // On a 1080 by 1920 screen this gives {0, 1720, 1080, 200}, whose lower edge meets the
            // bottom of the screen.
            AdSdk::ShowBanner(m.myMiraboAppConfig->BannerAdID, {0, height - kBannerHeight, width, kBannerHeight});
        });
    }
    void onAdLoadFail(const std::string& placement, const std::string& code, const std::string& message) override {
        OnMainThread([&m = m, placement, code, message] {
            Debug::Log("Developer callback onAdLoadFail : : " + placement + "--code:" + code + "--msg:" + message);
            m.OnBannerLoadFail();
        });
    }
    void onAdImpress(const std::string& placement) override {
        OnMainThread([placement] { Debug::Log("Developer callback onAdImpress :" + placement); });
    }
    void onAdClick(const std::string& placement) override {
        OnMainThread([placement] { Debug::Log("Developer callback onAdClick :" + placement); });
    }
    void onAdAutoRefresh(const std::string& placement) override {
        OnMainThread([placement] { Debug::Log("Developer callback onAdAutoRefresh :" + placement); });
    }
    void onAdAutoRefreshFail(const std::string& placement, const std::string& code, const std::string& message) override {
        OnMainThread([placement, code, message] {
            Debug::Log("Developer callback onAdAutoRefreshFail : " + placement + "--code:" + code + "--msg:" + message);
        });
    }
    void onAdClose(const std::string& placement) override {
        OnMainThread([placement] { Debug::Log("Developer callback onAdClose :" + placement); });
    }

private:
    ADSManager& m;
};

// --- Start-up --------------------------------------------------------------------------------

ADSManager::ADSManager() { Engine::FrameLoop::onReset().Subscribe([this] { OnWorldReset(); }); }

// The configuration is settled before anything else because the SDK set-up, the timers and the
// load methods all read it. OpenADS then picks one of two modes: real loads, or a timer that keeps
// announcing a reward as available.
void ADSManager::InitAdSDK() {
    myMiraboAppConfig = Engine::Resources::Load<MiraboAppConfig>("MiraboAppConfig");
    if (!myMiraboAppConfig) {   // a build without its configuration still runs, as a build without ads
        Debug::LogError("The resource folder has no configuration asset \"MiraboAppConfig\": advertising is off");
        // The default object keeps the reads below, and those in later timer steps, from
        // dereferencing null.
        myMiraboAppConfig = std::make_shared<MiraboAppConfig>();
    }
    // Both pointers share one object, so OnWorldReset has to release both.
    AppConfig::myMiraboAppConfig = myMiraboAppConfig;
    const MiraboAppConfig& config = *myMiraboAppConfig;

    if (config.isAuditing)
        PhonePluginHelper::instance().OnInitCommonFunction(config.TalkingDataAppID,
                                                           config.TalkingDataChannel.empty() ? "默认" : config.TalkingDataChannel);

    AdSdk::SetChannel("googleplay");
    AdSdk::SetCustomMap({{"mirabo", AdSdk::name()}});
    AdSdk::SetLogDebug(false);
    AdSdk::Init(config.TopAppID, config.TopAppKey, std::make_shared<InitListener>());

    if (config.OpenADS) {
        OnBeginRewardTimer();
        OnBeginInterstitalTimer();
        OnLoadBannerAd();
        return;
    }
    // No ads: rewarded videos count as always available and are granted at once.
    RewardCompleteCallback += [this] { isRewardCache = true; };
    // Runs the list first after 5 s and then every 5 s. The subscriber added above raises
    // isRewardCache each time, which makes a reward available again after OnShowRewardAd has used
    // one up.
    m_NoAdsRewardTimer = Framework::TimerSystem::Start([this](const std::any&) { RewardCompleteCallback.Invoke(); }, false, 5.f, 5.f, -1);
}

// --- Rewarded video --------------------------------------------------------------------------

void ADSManager::OnBeginRewardTimer() {
    // Ends an earlier run first, so that two checks never ask for videos side by side.
    rewardTimerObject.Stop();
    rewardTimerObject = Framework::TimerSystem::Start(
        [this](const std::any&) {
            // The first check has no delay, so it also makes the initial load; later ones ask
            // again only while no video is ready.
            if (!AdSdk::HasRewardedVideoReady(myMiraboAppConfig->RewardAdID)) OnLoadVideo();
        },
        false, 0.f, 5.f, -1);
}

void ADSManager::OnLoadVideo() {
    const std::string& placement = myMiraboAppConfig->RewardAdID;
    // Registered before the first load, so that its result has a listener to go to. The held
    // pointer marks this as done; OnWorldReset clears it, and the next load then registers a new
    // listener and the network settings again.
    if (!aTCallbackListener) {
        aTCallbackListener = std::make_shared<ATCallbackListener>(*this);
        Debug::Log("Developer init video....unitid:" + placement);
        AdSdk::SetRewardedVideoListener(aTCallbackListener);
        AdSdk::AddRewardedVideoSettings(placement, addsetting());
    }
    AdSdk::LoadRewardedVideo(placement, RewardedExtras());
}

// With ads on, this only starts the video and the result comes later through OnCheckReward; if
// none is ready, no callback runs. With ads off or no configuration, the reward is granted within
// the call. typeName only goes into the label passed to OnPurchase and does not affect which video
// plays.
void ADSManager::OnShowRewardAd(const std::string& typeName) {
    if (myMiraboAppConfig && myMiraboAppConfig->OpenADS) {
        // Clears the previous video's outcome, so that it cannot be settled a second time.
        myRewardState = RewardState::Waiting;
        if (AdSdk::HasRewardedVideoReady(myMiraboAppConfig->RewardAdID)) {
            AdSdk::ShowRewardedVideo(myMiraboAppConfig->RewardAdID);
            PhonePluginHelper::instance().OnPurchase("激励开启 -" + typeName, 1, 0.0);
        }
        return;
    }
    RewardGivenCallback.Invoke();
    // Lowered before the waiting callbacks, so they see the reward as used up. In the mode without
    // ads it stays down until the timer's next tick, up to 5 s later.
    isRewardCache = false;
    WaitingRewardCallback.Invoke();
}

// Settles a video that has closed: Success grants, Fail abandons, and Waiting does neither. In all
// three cases the flag then goes down, the waiting callbacks run and a replacement is requested.
void ADSManager::OnCheckReward() {
    if (myRewardState == RewardState::Success && !RewardGivenCallback.Empty()) RewardGivenCallback.Invoke();
    if (myRewardState == RewardState::Fail) RewardAbandonCallback.Invoke();   // read again: a grant may have changed it
    isRewardCache = false;
    WaitingRewardCallback.Invoke();
    // Asks right away instead of leaving the gap to the next five-second check.
    if (!AdSdk::HasRewardedVideoReady(myMiraboAppConfig->RewardAdID)) OnLoadVideo();
}

// Pairs a network's number with its options as JSON text. Networks without options of their own
// get an empty object; 13, 14 and 15 carry specific ones. An edited value has to remain valid
// JSON, as nothing here checks it.
AdPairs ADSManager::addsetting() {
    AdPairs settings;
    for (const char* network : {"2", "6", "5", "4", "3", "7", "9", "10", "11", "12"}) settings.emplace_back(network, "{}");
    settings.emplace_back("13", R"({"orientation":1,"isSoundEnable":true,"isBackButtonImmediatelyEnable":false})");
    settings.emplace_back("14", R"({"enableConfirmationDialog":false,"enableResultsDialog":false})");
    settings.emplace_back("15", R"({"requirePermission":true,"orientation":1,"supportDeepLink":true,"rewardName":"金币","rewardCount":1})");
    return settings;
}

// --- Interstitial ----------------------------------------------------------------------------

void ADSManager::OnShowInterstitialAd(const std::string& typeName) {
    if (!myMiraboAppConfig || !myMiraboAppConfig->OpenADS) return;
    if (AdSdk::HasInterstitialReady(myMiraboAppConfig->InterstitialAdID)) {
        AdSdk::ShowInterstitial(myMiraboAppConfig->InterstitialAdID);
        PhonePluginHelper::instance().OnPurchase("插屏 - " + typeName, 1, 0.0);
    }
    // Reached whether or not an ad was just shown. When none was ready the call shows nothing, and
    // this load is what a later request can show.
    OnLoadInterstitialAd();
}

void ADSManager::OnLoadInterstitialAd() {
    // Registers once and before the first load, in the same way as OnLoadVideo.
    if (!interstitalCallback) {
        interstitalCallback = std::make_shared<InterstitalCallback>(*this);
        AdSdk::SetInterstitialListener(interstitalCallback);
    }
    AdSdk::LoadInterstitial(myMiraboAppConfig->InterstitialAdID, InterstitialExtras());
}

// The check is created paused and nothing resumes it, as the game has always had it: interstitials
// are asked for by each show request and by each close that leaves none ready, never on a timer.
// A player sees no interstitial after the first level (the first request goes out there), and an
// unreachable network is asked once per level, not five times a second.
void ADSManager::OnBeginInterstitalTimer() {
    // Raised even though the check stays paused, because onInterstitialAdLoadFail reads it to
    // decide whether to come back here.
    isStartInterstitalTimer = true;
    interstitalTimerObject.Stop();
    interstitalTimerObject = Framework::TimerSystem::Start(
        [this](const std::any&) {
            if (!AdSdk::HasInterstitialReady(myMiraboAppConfig->InterstitialAdID)) OnLoadInterstitialAd();
        },
        true, 0.f, 1.f, 5);
}

// --- Banner ----------------------------------------------------------------------------------

void ADSManager::OnLoadBannerAd() {
    if (!bannerCallback) {
        bannerCallback = std::make_shared<BannerCallback>(*this);
        AdSdk::SetBannerListener(bannerCallback);
    }
    AdSdk::LoadBanner(myMiraboAppConfig->BannerAdID, BannerExtras());
}

void ADSManager::OnBannerLoadFail() {
    // Counted before the delay is worked out: the first failure gives 1 and loads again within
    // this step, the second gives 2 and waits 1 s.
    ++m_BannerFailures;
    const float delay = BannerRetryDelay(m_BannerFailures);
    if (delay <= 0.f) return OnLoadBannerAd();
    // Replaces a retry that is still pending, so at most one is waiting at a time.
    m_BannerRetryTimer.Stop();
    m_BannerRetryTimer = Framework::TimerSystem::Start(
        [this](const std::any&) {
            m_BannerRetryTimer.Stop();
            OnLoadBannerAd();
        },
        false, delay, 0.f, 1);
}

// Does nothing until InitAdSDK has loaded the configuration. Unlike the show after a load, this
// one passes no rectangle.
void ADSManager::OnShowHideBannerAdBottom(bool value) {
    if (!myMiraboAppConfig) return;
    if (value) AdSdk::ShowBanner(myMiraboAppConfig->BannerAdID);
    else AdSdk::HideBanner(myMiraboAppConfig->BannerAdID);
}

// --- World reset (tests, hosts) ----------------------------------------------------------------

// The SDK forgets its listeners and loads with the world, and the timers go with the world's
// objects: the manager starts again from its first state.
void ADSManager::OnWorldReset() {
    // Empty pointers make the next load of each kind register a fresh listener with the SDK.
    aTCallbackListener.reset();
    interstitalCallback.reset();
    bannerCallback.reset();
    myRewardState = RewardState::Waiting;
    myMiraboAppConfig.reset();
    AppConfig::myMiraboAppConfig.reset();
    // This also removes the subscriber InitAdSDK adds when ads are off; the next InitAdSDK adds it
    // again, so it does not pile up across resets.
    RewardCompleteCallback.Clear();
    WaitingRewardCallback.Clear();
    RewardGivenCallback.Clear();
    RewardAbandonCallback.Clear();
    isRewardCache = false;
    isStartInterstitalTimer = false;
    // The timers themselves go with the world, so only the handles are cleared here.
    interstitalTimerObject.Reset();
    rewardTimerObject.Reset();
    m_NoAdsRewardTimer.Reset();
    m_BannerRetryTimer.Reset();
    m_BannerFailures = 0;
}

}  // namespace Game
