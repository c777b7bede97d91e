/*
 * Turns the ad network's JSON settings file into an AdNetworkSettings and back. Read is the way in
 * from disk: a missing file is written out with the defaults through ToJson, an existing one goes
 * to Parse. Numbers outside their range are clamped with a warning, while an AssetError from Parse
 * makes Read drop the file as a whole. A direct caller of Parse gets that error itself.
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
#include <limits>
#include <sstream>

namespace Engine {

namespace {

// The keys a kind's own object may hold. Parse repeats them in its top-level list, so a new one
// goes there too, and into ReadFill, FillJson and ToJson's comparison.
constexpr std::string_view kFillKeys[] = {"fillRate", "latency", "failureCode", "failureMessage"};

// The ranges a value means something in: a countdown of a day would stall the game behind its
// ad, a fill rate of 2 is no chance. Generous beyond any real network's figures.
constexpr double kMostLatency = 60;          // seconds to a load's answer
constexpr double kMostShowSeconds = 300;     // an interstitial's or a rewarded video's countdown
constexpr double kMostRefreshSeconds = 3600;

// A number of the file within [lowest, highest]; one outside is clamped, with a warning naming the
// key (its place in the file) and the value used instead.
template <class T>
T Within(const JsonReader& value, T read, T lowest, T highest) {
    const T kept = std::clamp(read, lowest, highest);
    // The exact comparison is sound for doubles, since clamp hands back the value itself when it
    // is in range. A fillRate of 1.5 becomes 1 and is logged.
    if (kept != read)
        Debug::LogWarning(fmt::format("Ad network settings: {0} at {1}: {2} is outside {3} to {4}; {5} is used", value.file(), value.pointer(),
                                      read, lowest, highest, kept));
    return kept;
}
float Within(const JsonReader& value, double lowest, double highest) { return static_cast<float>(Within(value, value.Double(), lowest, highest)); }

// Writes only the keys that are present, so whatever the fill held before stays for the rest.
void ReadFill(const JsonReader& object, AdFill& fill) {
    if (auto v = object.Find("fillRate")) fill.fillRate = Within(*v, 0, 1);
    if (auto v = object.Find("latency")) fill.latency = Within(*v, 0, kMostLatency);
    // The code may be written as a number or a string: 2005 and "2005" give the same text.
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

// The const_cast lets one switch serve both uses; FillOf only picks a member, and the result is
// const again.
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
        // Each kind starts from the shared values and then overrides them. With a top-level
        // fillRate of 0.8 and latency of 2, a banner object holding only latency 5 ends up with
        // 0.8 and 5.
        fill = shared;
        if (auto own = doc.Find(AdKindName(kind))) {
            own->OnlyKeys({kFillKeys[0], kFillKeys[1], kFillKeys[2], kFillKeys[3]});
            ReadFill(*own, fill);
        }
    }
    if (auto v = doc.Find("interstitialSeconds")) s.interstitialSeconds = Within(*v, 0, kMostShowSeconds);
    if (auto v = doc.Find("rewardedSeconds")) s.rewardedSeconds = Within(*v, 0, kMostShowSeconds);
    if (auto v = doc.Find("rewardedSkipSeconds")) s.rewardedSkipSeconds = Within(*v, 0, kMostShowSeconds);
    if (auto v = doc.Find("bannerRefreshSeconds")) s.bannerRefreshSeconds = Within(*v, -kMostRefreshSeconds, kMostRefreshSeconds);   // 0 or less: never
    // The range is checked in 64 bits before the cast, so -5 becomes 0 instead of wrapping round
    // to a huge seed.
    if (auto v = doc.Find("seed")) s.seed = static_cast<uint32_t>(Within<int64_t>(*v, v->Int(), 0, std::numeric_limits<uint32_t>::max()));
    if (auto v = doc.Find("callbacksInStep")) s.callbacksInStep = v->Bool();
    return s;
}

AdNetworkSettings AdNetworkSettings::Read(const std::string& path) {
    std::error_code error;
    // With an error code this check doesn't throw; a failed check counts as a missing file.
    if (!std::filesystem::exists(path, error)) {
        AdNetworkSettings defaults;
        std::ofstream out(path);   // a folder that cannot be written keeps no file: the defaults still apply
        if (out) out << defaults.ToJson() << '\n';
        return defaults;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // This catches a file that could not be opened. An empty one sets the fail bit on text, not on
    // in, so it goes on to Parse.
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

std::string AdNetworkSettings::ToJson() const {
    // The top level always carries the default fill, and a kind gets its own object only where it
    // differs. Parse then rebuilds the same fills, even when the values first came from shared
    // keys.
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
