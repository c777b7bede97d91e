// What the mediation SDK tells the app. Every callback arrives on the SDK's own thread, never on the
// main thread: a listener that touches game state hands its work to the main thread first.
// Placements are the placement identifiers the app loaded; codes and messages are the network's.
#pragma once

#include <string>

namespace Engine {

// --- Initialisation ---------------------------------------------------------------------------
class IAdInitListener {
public:
    virtual ~IAdInitListener() = default;
    virtual void initSuccess() = 0;
    virtual void initFail(const std::string& message) = 0;
};

// --- Rewarded video ---------------------------------------------------------------------------
// Shown: PlayStart, then (if watched to the end) onReward and PlayEnd, then PlayClosed with
// whether the reward was earned. Clicked whenever the viewer presses the video itself.
class IRewardedVideoListener {
public:
    virtual ~IRewardedVideoListener() = default;
    virtual void onRewardedVideoAdLoaded(const std::string& placement) = 0;
    virtual void onRewardedVideoAdLoadFail(const std::string& placement, const std::string& code, const std::string& message) = 0;
    virtual void onRewardedVideoAdPlayStart(const std::string& placement) = 0;
    virtual void onRewardedVideoAdPlayEnd(const std::string& placement) = 0;
    virtual void onRewardedVideoAdPlayFail(const std::string& placement, const std::string& code, const std::string& message) = 0;
    virtual void onRewardedVideoAdPlayClosed(const std::string& placement, bool isReward) = 0;
    virtual void onRewardedVideoAdPlayClicked(const std::string& placement) = 0;
    virtual void onReward(const std::string& placement) = 0;
};

// --- Interstitial -----------------------------------------------------------------------------
// Shown: Show and StartPlayingVideo, EndPlayingVideo when its countdown ends, Close when the viewer
// closes it. A show with nothing ready reports FailedToShow.
class IInterstitialListener {
public:
    virtual ~IInterstitialListener() = default;
    virtual void onInterstitialAdLoad(const std::string& placement) = 0;
    virtual void onInterstitialAdLoadFail(const std::string& placement, const std::string& code, const std::string& message) = 0;
    virtual void onInterstitialAdClick(const std::string& placement) = 0;
    virtual void onInterstitialAdClose(const std::string& placement) = 0;
    virtual void onInterstitialAdShow(const std::string& placement) = 0;
    virtual void onInterstitialAdStartPlayingVideo(const std::string& placement) = 0;
    virtual void onInterstitialAdEndPlayingVideo(const std::string& placement) = 0;
    virtual void onInterstitialAdFailedToPlayVideo(const std::string& placement, const std::string& code, const std::string& message) = 0;
    virtual void onInterstitialAdFailedToShow(const std::string& placement) = 0;
};

// --- Banner -----------------------------------------------------------------------------------
// Loaded banners refresh themselves while shown (AutoRefresh, or AutoRefreshFail keeping the old
// creative); Impress once per creative put on screen; Close when the viewer closes it.
class IBannerListener {
public:
    virtual ~IBannerListener() = default;
    virtual void onAdLoad(const std::string& placement) = 0;
    virtual void onAdLoadFail(const std::string& placement, const std::string& code, const std::string& message) = 0;
    virtual void onAdImpress(const std::string& placement) = 0;
    virtual void onAdClick(const std::string& placement) = 0;
    virtual void onAdAutoRefresh(const std::string& placement) = 0;
    virtual void onAdAutoRefreshFail(const std::string& placement, const std::string& code, const std::string& message) = 0;
    virtual void onAdClose(const std::string& placement) = 0;
};

}  // namespace Engine
