// The advertising mediation SDK as the app sees it: set-up, then rewarded videos, interstitials and
// a banner by placement identifier. Main thread only; every listener callback arrives on the SDK's
// own thread (AdListeners.h). Behind it sits one AdNetwork, the desktop network unless another is
// installed.
//
//   AdSdk::Init(appId, appKey, std::make_shared<MyInitListener>());
//   AdSdk::SetInterstitialListener(listener);
//   AdSdk::LoadInterstitial("placement", {{"age", "22"}});
//   if (AdSdk::HasInterstitialReady("placement")) AdSdk::ShowInterstitial("placement");
#pragma once

#include "platform/ads/AdNetwork.h"

#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class AdSdk {
public:
    // The extra that sizes a banner: "<width>x<height>" in pixels.
    static constexpr const char* kBannerSizeExtra = "banner_ad_size";

    // --- The network -----------------------------------------------------------------------
    static AdNetwork& network();                             // the desktop network until Install
    static void Install(std::shared_ptr<AdNetwork> network); // null puts the desktop network back
    static std::string name() { return network().name(); }

    // --- Set-up ----------------------------------------------------------------------------
    static void SetChannel(std::string_view channel) { network().SetChannel(channel); }
    static void SetCustomMap(const AdPairs& map) { network().SetCustomMap(map); }
    static void SetLogDebug(bool enabled) { network().SetLogDebug(enabled); }
    static void Init(std::string_view appId, std::string_view appKey, std::shared_ptr<IAdInitListener> listener) {
        network().Init(appId, appKey, std::move(listener));
    }

    // --- Rewarded video --------------------------------------------------------------------
    static void SetRewardedVideoListener(std::shared_ptr<IRewardedVideoListener> l) { network().SetRewardedVideoListener(std::move(l)); }
    static void AddRewardedVideoSettings(std::string_view placement, const AdPairs& perNetworkJson) {
        network().AddRewardedVideoSettings(placement, perNetworkJson);
    }
    static void LoadRewardedVideo(std::string_view placement, const AdPairs& extras) { network().LoadRewardedVideo(placement, extras); }
    static bool HasRewardedVideoReady(std::string_view placement) { return network().HasRewardedVideoReady(placement); }
    static void ShowRewardedVideo(std::string_view placement) { network().ShowRewardedVideo(placement); }

    // --- Interstitial ----------------------------------------------------------------------
    static void SetInterstitialListener(std::shared_ptr<IInterstitialListener> l) { network().SetInterstitialListener(std::move(l)); }
    static void LoadInterstitial(std::string_view placement, const AdPairs& extras) { network().LoadInterstitial(placement, extras); }
    static bool HasInterstitialReady(std::string_view placement) { return network().HasInterstitialReady(placement); }
    static void ShowInterstitial(std::string_view placement) { network().ShowInterstitial(placement); }

    // --- Banner ----------------------------------------------------------------------------
    static void SetBannerListener(std::shared_ptr<IBannerListener> l) { network().SetBannerListener(std::move(l)); }
    static void LoadBanner(std::string_view placement, const AdPairs& extras) { network().LoadBanner(placement, extras); }
    static void ShowBanner(std::string_view placement, const AdRect& rect) { network().ShowBanner(placement, rect); }
    static void ShowBanner(std::string_view placement) { network().ShowBanner(placement); }
    static void HideBanner(std::string_view placement) { network().HideBanner(placement); }
};

}  // namespace Engine
