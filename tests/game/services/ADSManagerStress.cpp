// The advertising manager under a network that answers at once, fills half its loads and calls its
// listeners whenever its thread gets to them (not in step with the frames), with show requests
// every other frame and cards closed as soon as they may be: callbacks cross from the network's
// thread to the main thread hundreds of times while the main thread runs. Run under tsan by
// scripts/test.
#include "framework/core/Core.h"
#include "game/services/ADSManager.h"
#include "game/services/MiraboAppConfig.h"
#include "tests/platform/ads/AdTestSupport.h"
#include "tests/platform/assets/ResourceFolder.h"

using namespace Engine;
using Game::ADSManager;

namespace {

class ADSManagerStress : public Testing::AdWorld {
protected:
    void SetUp() override {
        AdWorld::SetUp();
        Game::MiraboAppConfig::Register();   // as the game module's install does
    }
};

TEST_F(ADSManagerStress, EveryRewardedCloseEndsItsAttemptExactlyOnce) {
    Testing::ResourceFolder folder;
    folder.Write("resources/MiraboAppConfig.asset", R"({"type": "MiraboAppConfig", "fields": {"OpenADS": true, "TopAppID": "a",
        "TopAppKey": "k", "InterstitialAdID": "i", "RewardAdID": "r", "BannerAdID": "b"}})");
    WriteSettings(R"({"fillRate": 0.5, "latency": 0, "interstitialSeconds": 0.05, "rewardedSeconds": 0.1,
                      "rewardedSkipSeconds": 0.05, "bannerRefreshSeconds": 0.2, "callbacksInStep": false})");
    Framework::Core::instance();
    ADSManager& ads = ADSManager::instance();
    ads.InitAdSDK();
    int ended = 0, outcomes = 0;
    ads.WaitingRewardCallback += [&] { ++ended; };
    ads.RewardGivenCallback += [&] { ++outcomes; };
    ads.RewardAbandonCallback += [&] { ++outcomes; };

    // Until 25 of each kind have been shown (how many frames that takes depends on how quickly the
    // network's thread keeps up), within a bound.
    constexpr int kEach = 25;
    int rewardedShown = 0;
    auto interstitials = [this] { return network().counts(AdKind::Interstitial).shows; };
    for (int frame = 0; frame < 20000 && (rewardedShown < kEach || interstitials() < kEach); ++frame) {
        if (!AdScreen::cardShowing()) {
            if (frame % 4 == 2) {
                ads.OnShowInterstitialAd("过关");
            } else if (frame % 4 == 0 && ended == rewardedShown) {   // as a game would: once the last attempt has ended
                if (!AdSdk::HasRewardedVideoReady("r")) {
                    ads.OnLoadVideo();                     // sooner than the 5-second check would
                } else {
                    ads.OnShowRewardAd("x");
                    ++rewardedShown;
                }
            }
        } else if (AdScreen::closeButtonShowing() && frame % 3 == 0) {
            AdScreen::onCloseCard().Invoke();              // as a press on the close button
        }
        Step();
    }
    if (AdScreen::cardShowing()) AdScreen::onCloseCard().Invoke();
    host->RunUntil([&] { return ended == rewardedShown && outcomes == rewardedShown; }, 100000);   // the last callbacks arrive
    EXPECT_GE(rewardedShown, kEach);
    EXPECT_GE(interstitials(), kEach);
    EXPECT_EQ(ended, rewardedShown);
    EXPECT_EQ(outcomes, rewardedShown);                    // each closed video was granted or abandoned
}

}  // namespace
