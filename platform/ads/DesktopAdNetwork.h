// The ad network of desktop builds: behaves like a real mediation network, without the internet.
// Loads fill or fail after a delay, as ad-network.json in the persistent data folder says
// (AdNetworkSettings.h; by default every load fills after half a second). Interstitials and
// rewarded videos show as full-screen cards with a countdown and a close button, the banner in the
// bottom strip of its rectangle (AdScreen.h). Every listener callback runs on the network's own
// thread; the frame loop hands each frame's callbacks to it at the input stage and waits until
// they have run, so a seeded headless run stays repeatable (the settings can let them run freely
// instead, as a handset's SDK would). Clocks run on unscaled game time: slow motion in the game
// does not slow an ad.
//
// Each call of the SDK is appended as one JSON line to ad-calls.jsonl in the persistent data
// folder (method, placement, extras), so a run's requests can be counted afterwards.
#pragma once

#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdNetworkSettings.h"

#include <memory>
#include <thread>

namespace Engine {

class DesktopAdNetwork final : public AdNetwork {
public:
    static constexpr std::string_view callLogName = "ad-calls.jsonl";

    // Failures the network reports for requests it cannot serve (besides the settings' no-fill).
    static constexpr const char* kNotInitialisedCode = "2001";   // a load before a successful Init
    static constexpr const char* kNoPlacementCode = "2002";      // a load with an empty placement
    static constexpr const char* kNotReadyCode = "3001";         // a rewarded show with nothing loaded

    struct Counts {
        int loads = 0;      // load requests received, merged ones included
        int fills = 0;
        int failures = 0;
        int shows = 0;      // ads put on screen (a banner counts each new creative shown)
    };

    DesktopAdNetwork();
    ~DesktopAdNetwork() override;

    std::string name() const override { return "DesktopAdNetwork"; }

    void SetChannel(std::string_view channel) override;
    void SetCustomMap(const AdPairs& map) override;
    void SetLogDebug(bool enabled) override;
    void Init(std::string_view appId, std::string_view appKey, std::shared_ptr<IAdInitListener> listener) override;

    void SetRewardedVideoListener(std::shared_ptr<IRewardedVideoListener> listener) override;
    void AddRewardedVideoSettings(std::string_view placement, const AdPairs& perNetworkJson) override;
    void LoadRewardedVideo(std::string_view placement, const AdPairs& extras) override;
    bool HasRewardedVideoReady(std::string_view placement) const override;
    void ShowRewardedVideo(std::string_view placement) override;

    void SetInterstitialListener(std::shared_ptr<IInterstitialListener> listener) override;
    void LoadInterstitial(std::string_view placement, const AdPairs& extras) override;
    bool HasInterstitialReady(std::string_view placement) const override;
    void ShowInterstitial(std::string_view placement) override;

    void SetBannerListener(std::shared_ptr<IBannerListener> listener) override;
    void LoadBanner(std::string_view placement, const AdPairs& extras) override;
    void ShowBanner(std::string_view placement, const AdRect& rect) override;
    void ShowBanner(std::string_view placement) override;
    void HideBanner(std::string_view placement) override;

    // --- Facts (tests, reports) ----------------------------------------------------------------
    const Counts& counts(AdKind kind) const;
    const AdNetworkSettings& settings() const;   // as read by the last Init
    bool initialised() const;
    std::thread::id callbackThread() const;       // the thread listeners are called on (once it runs)

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace Engine
