// How the desktop ad network behaves, from ad-network.json in the persistent data folder:
//
//   {"fillRate": 1, "latency": 0.5, "failureCode": "4001", "failureMessage": "No fill",
//    "interstitial": {"fillRate": 0}, "interstitialSeconds": 5, "rewardedSeconds": 15,
//    "rewardedSkipSeconds": 5, "bannerRefreshSeconds": 30, "seed": 1, "callbacksInStep": true}
//
// The four load members apply to every kind of ad; an object named after a kind ("rewardedVideo",
// "interstitial", "banner") overrides them for that kind. Every member is optional.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

enum class AdKind { RewardedVideo, Interstitial, Banner };
std::string_view AdKindName(AdKind kind);   // "rewardedVideo", "interstitial", "banner"

// How loads of one kind of ad end.
struct AdFill {
    float fillRate = 1.f;                  // chance that a load fills, 0..1
    float latency = 0.5f;                  // seconds from the request to its answer
    std::string failureCode = "4001";      // what a load that does not fill reports
    std::string failureMessage = "No fill";
};

struct AdNetworkSettings {
    static constexpr std::string_view fileName = "ad-network.json";

    AdFill rewardedVideo;
    AdFill interstitial;
    AdFill banner;
    float interstitialSeconds = 5.f;       // an interstitial's countdown; its close button appears at the end
    float rewardedSeconds = 15.f;          // a rewarded video's countdown; the reward is earned at the end
    float rewardedSkipSeconds = 5.f;       // when a rewarded video's close button appears (closing early forfeits)
    float bannerRefreshSeconds = 30.f;     // a shown banner's refresh period; 0 or less: never
    uint32_t seed = 1;                     // of the network's own fill draws (never the game's generator)
    // true: each frame's callbacks run on the network's thread while the frame waits, so a seeded
    // run is repeatable. false: they run whenever that thread gets to them, as a handset's would.
    bool callbacksInStep = true;

    const AdFill& fill(AdKind kind) const;

    // --- The file ----------------------------------------------------------------------------
    // The settings in `path`. A missing file gives the defaults and is written with them, so there
    // is one to edit; a file that cannot be read or does not check out gives the defaults with one
    // warning naming the file, the place in it and the problem. A value out of its range (a fill
    // rate past 1, a negative latency, a countdown of more than 300 s, latencies past 60 s, banner
    // refreshes past an hour) is clamped into it with a warning naming its key.
    static AdNetworkSettings Read(const std::string& path);
    static AdNetworkSettings Parse(std::string_view text, const std::string& file);   // throws AssetError
    std::string ToJson() const;
};

}  // namespace Engine
