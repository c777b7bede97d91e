// The build's settings: advertising identifiers, the analytics start-up values and two switches.
// A typed data asset, "MiraboAppConfig" in the resource folder (MiraboAppConfig.asset); the values
// below are what a field gets when the asset leaves it out. Nothing writes them at run time.
#pragma once

#include "platform/assets/DataAsset.h"

#include <string>

namespace Game {

class MiraboAppConfig : public Engine::DataAsset {
public:
    enum class BannerType { CLOSE = 0, TOP = 1, BOTTOM = 2 };

    MiraboAppConfig() = default;

    // An unset string reads as empty: every reader treats "no string" and "" alike.
    std::string stringXmlPath;                    // not used by the game
    std::string FaceBookAppID;                    // not used by the game
    std::string TalkingDataAppID = "";            // analytics app id for the Java plug-in
    std::string TalkingDataChannel;               // analytics channel; "" means "默认"
    bool isAuditing = false;                      // start the Java plug-in's analytics at start-up
    std::string atGameSceneName = "";             // not used by the game
    bool OpenADS = false;                         // master switch: off, no ad loads or shows, rewards are granted at once
    std::string TopAppID;                         // the ad SDK's app id
    std::string TopAppKey;                        // the ad SDK's app key
    std::string InterstitialAdID = "";            // placement ids
    std::string RewardAdID = "";
    std::string BannerAdID = "";
    BannerType bannerType = BannerType::CLOSE;    // not used by the game (the banner sits at the bottom)
    std::string devKey = "";                      // not used by the game, nor the five below
    std::string publicKey = "";
    std::string trackUrl = "";
    std::string channelId = "";
    std::string appId = "";

    // Registers the asset type (the services' registration runs it; ServiceComponents.h).
    static void Register();
};

}  // namespace Game
