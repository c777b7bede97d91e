/*
 * Turns the settings file into an AdNetworkSettings and back. Read handles the disk and falls back
 * to the defaults on failure, while Parse checks the keys, layers the load members and bounds the
 * numbers. ReadFill, FillJson and FillOf let the three kinds of ad share one code path in both
 * directions.
 */
#include "platform/ads/AdNetworkSettings.h"
#include "platform/assets/AssetError.h"
#include "platform/assets/JsonReader.h"
#include "platform/core/Log.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Engine {

namespace {

// The keys a kind's own object may hold. Parse lists the same four again at the top level, so a
// new load member has to be added in both places as well as in ReadFill and FillJson.
constexpr std::string_view kFillKeys[] = {"fillRate", "latency", "failureCode", "failureMessage"};

// A member that is absent leaves the fill as it was. Parse relies on this to lay a kind's own
// values over the shared ones.
void ReadFill(const JsonReader& object, AdFill& fill) {
    if (auto v = object.Find("fillRate")) fill.fillRate = std::clamp(v->Float(), 0.f, 1.f);
    if (auto v = object.Find("latency")) fill.latency = std::max(v->Float(), 0.f);
    // The code may be written as 4001 or "4001"; both end up as the same string.
    if (auto v = object.Find("failureCode")) fill.failureCode = v->IsNumber() ? std::to_string(v->Int()) : v->String();
    if (auto v = object.Find("failureMessage")) fill.failureMessage = v->String();
}

nlohmann::ordered_json FillJson(const AdFill& fill) {
    return {{"fillRate", fill.fillRate}, {"latency", fill.latency}, {"failureCode", fill.failureCode}, {"failureMessage", fill.failureMessage}};
}

AdFill& FillOf(AdNetworkSettings& s, AdKind kind) {
    switch (kind) {
        case AdKind::RewardedVideo: return s.rewardedVideo;
        case AdKind::Interstitial: return s.interstitial;
        case AdKind::Banner: break;
    }
    return s.banner;
}

}  // namespace

std::string_view AdKindName(AdKind kind) {
    switch (kind) {
        case AdKind::RewardedVideo: return "rewardedVideo";
        case AdKind::Interstitial: return "interstitial";
        case AdKind::Banner: return "banner";
    }
    return "?";
}

// The cast lets FillOf serve const and non-const callers alike. FillOf writes nothing, and the
// result is const again.
const AdFill& AdNetworkSettings::fill(AdKind kind) const { return FillOf(const_cast<AdNetworkSettings&>(*this), kind); }

AdNetworkSettings AdNetworkSettings::Parse(std::string_view text, const std::string& file) {
    const JsonReader doc = JsonReader::Parse(text, file);
    doc.OnlyKeys({"fillRate", "latency", "failureCode", "failureMessage", "rewardedVideo", "interstitial", "banner",
                  "interstitialSeconds", "rewardedSeconds", "rewardedSkipSeconds", "bannerRefreshSeconds", "seed",
                  "callbacksInStep"});
    AdNetworkSettings s;
    AdFill shared;
    ReadFill(doc, shared);
    for (AdKind kind : {AdKind::RewardedVideo, AdKind::Interstitial, AdKind::Banner}) {
        AdFill& fill = FillOf(s, kind);
        // Shared values first, then the kind's own. With a top-level latency of 2 and
        // "interstitial": {"fillRate": 0}, interstitials never fill but still answer after 2
        // seconds.
        fill = shared;
        if (auto own = doc.Find(AdKindName(kind))) {
            own->OnlyKeys({kFillKeys[0], kFillKeys[1], kFillKeys[2], kFillKeys[3]});
            ReadFill(*own, fill);
        }
    }
    if (auto v = doc.Find("interstitialSeconds")) s.interstitialSeconds = std::max(v->Float(), 0.f);
    if (auto v = doc.Find("rewardedSeconds")) s.rewardedSeconds = std::max(v->Float(), 0.f);
    if (auto v = doc.Find("rewardedSkipSeconds")) s.rewardedSkipSeconds = std::max(v->Float(), 0.f);
    // Not bounded like the durations above, because zero and negative values mean that the banner
    // never refreshes.
    if (auto v = doc.Find("bannerRefreshSeconds")) s.bannerRefreshSeconds = v->Float();
    if (auto v = doc.Find("seed")) s.seed = static_cast<uint32_t>(v->Int());
    if (auto v = doc.Find("callbacksInStep")) s.callbacksInStep = v->Bool();
    return s;
}

AdNetworkSettings AdNetworkSettings::Read(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        AdNetworkSettings defaults;
        std::ofstream out(path);   // a folder that cannot be written keeps no file: the defaults still apply
        if (out) out << defaults.ToJson() << '\n';
        return defaults;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Copying the buffer does not change this stream's state, so what shows here is a failed open.
    if (!in) {
        Debug::LogWarning(fmt::format("Ad network settings: cannot read {0}; the defaults apply", path));
        return {};
    }
    try {
        return Parse(text.str(), path);
    } catch (const AssetError& e) {
        Debug::LogWarning(fmt::format("Ad network settings: {0}; the defaults apply", e.what()));
        return {};
    }
}

// The top level carries the built-in defaults, and a kind that differs in any load member gets an
// object with all four. If all three kinds have fillRate 0, the file says 1 at the top and 0 in
// three objects, which Parse reads back to the same settings.
std::string AdNetworkSettings::ToJson() const {
    nlohmann::ordered_json doc = FillJson(AdFill{});
    const AdFill defaults;
    for (AdKind kind : {AdKind::RewardedVideo, AdKind::Interstitial, AdKind::Banner}) {
        const AdFill& f = fill(kind);
        if (f.fillRate != defaults.fillRate || f.latency != defaults.latency || f.failureCode != defaults.failureCode ||
            f.failureMessage != defaults.failureMessage)
            doc[std::string(AdKindName(kind))] = FillJson(f);
    }
    doc["interstitialSeconds"] = interstitialSeconds;
    doc["rewardedSeconds"] = rewardedSeconds;
    doc["rewardedSkipSeconds"] = rewardedSkipSeconds;
    doc["bannerRefreshSeconds"] = bannerRefreshSeconds;
    doc["seed"] = seed;
    doc["callbacksInStep"] = callbacksInStep;
    return doc.dump(2);
}

}  // namespace Engine
