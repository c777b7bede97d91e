// A mediation network behind AdSdk: what a backend implements. The desktop network
// (DesktopAdNetwork.h) is the one the program uses; a handset build would put its SDK's engine
// plug-in here. Calls arrive on the main thread; listener callbacks leave on the network's thread.
#pragma once

#include "platform/ads/AdListeners.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

// Key-value pairs in the order given (targeting extras, custom maps, per-network settings).
using AdPairs = std::vector<std::pair<std::string, std::string>>;

// A rectangle in screen pixels, measured from the top-left corner as the SDK counts.
struct AdRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const AdRect&, const AdRect&) = default;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    virtual std::string name() const = 0;                    // the service's own name

    // --- Set-up ----------------------------------------------------------------------------
    virtual void SetChannel(std::string_view channel) = 0;
    virtual void SetCustomMap(const AdPairs& map) = 0;
    virtual void SetLogDebug(bool enabled) = 0;
    virtual void Init(std::string_view appId, std::string_view appKey, std::shared_ptr<IAdInitListener> listener) = 0;

    // --- Rewarded video --------------------------------------------------------------------
    virtual void SetRewardedVideoListener(std::shared_ptr<IRewardedVideoListener> listener) = 0;
    virtual void AddRewardedVideoSettings(std::string_view placement, const AdPairs& perNetworkJson) = 0;
    virtual void LoadRewardedVideo(std::string_view placement, const AdPairs& extras) = 0;
    virtual bool HasRewardedVideoReady(std::string_view placement) const = 0;
    virtual void ShowRewardedVideo(std::string_view placement) = 0;

    // --- Interstitial ----------------------------------------------------------------------
    virtual void SetInterstitialListener(std::shared_ptr<IInterstitialListener> listener) = 0;
    virtual void LoadInterstitial(std::string_view placement, const AdPairs& extras) = 0;
    virtual bool HasInterstitialReady(std::string_view placement) const = 0;
    virtual void ShowInterstitial(std::string_view placement) = 0;

    // --- Banner ----------------------------------------------------------------------------
    virtual void SetBannerListener(std::shared_ptr<IBannerListener> listener) = 0;
    virtual void LoadBanner(std::string_view placement, const AdPairs& extras) = 0;
    virtual void ShowBanner(std::string_view placement, const AdRect& rect) = 0;
    virtual void ShowBanner(std::string_view placement) = 0;   // again, where it was last shown
    virtual void HideBanner(std::string_view placement) = 0;
};

}  // namespace Engine
