/*
 * Ties the names used in the configuration asset to the members of MiraboAppConfig, one Field call
 * per setting. The table is only described here; Register installs it, and
 * RegisterServiceComponents calls that during the services' registration.
 */
#include "game/services/MiraboAppConfig.h"

namespace Game {

using C = MiraboAppConfig;

// A new setting needs its member in the header and its Field call here. The whole chain passes as
// one macro argument because its commas all sit inside parentheses.
BH_REGISTER_DATA_ASSET(MiraboAppConfig,
                       r.Field("stringXmlPath", &C::stringXmlPath)
                           .Field("FaceBookAppID", &C::FaceBookAppID)
                           .Field("TalkingDataAppID", &C::TalkingDataAppID)
                           .Field("TalkingDataChannel", &C::TalkingDataChannel)
                           .Field("isAuditing", &C::isAuditing)
                           .Field("atGameSceneName", &C::atGameSceneName)
                           .Field("OpenADS", &C::OpenADS)
                           .Field("TopAppID", &C::TopAppID)
                           .Field("TopAppKey", &C::TopAppKey)
                           .Field("InterstitialAdID", &C::InterstitialAdID)
                           .Field("RewardAdID", &C::RewardAdID)
                           .Field("BannerAdID", &C::BannerAdID)
                           .Field("bannerType", &C::bannerType)
                           .Field("devKey", &C::devKey)
                           .Field("publicKey", &C::publicKey)
                           .Field("trackUrl", &C::trackUrl)
                           .Field("channelId", &C::channelId)
                           .Field("appId", &C::appId))

void MiraboAppConfig::Register() { BH_INSTALL_DATA_ASSET(MiraboAppConfig); }

}  // namespace Game
