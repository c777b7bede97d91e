/*
 * Drives the advertising manager against the desktop ad network in simulated time and checks what
 * reaches the game, the phone plug-in and the network's call log. A test writes the network
 * settings and the configuration asset first, then starts the manager, then lets time run in steps
 * chosen around the network's half-second answer and the manager's five-second check. Game
 * callbacks are gathered in told and plug-in calls in reports and pluginStarts, so both order and
 * number can be compared. These lists belong to the fixture and outlive ResetWorld, which is why
 * tests that loop over cases clear the ones they compare.
 */
#include "framework/core/Core.h"
#include "framework/core/TimerSystem.h"
#include "game/services/ADSManager.h"
#include "game/services/AppConfig.h"
#include "game/services/MiraboAppConfig.h"
#include "platform/android/DesktopPhonePlugin.h"
#include "tests/platform/ads/AdTestSupport.h"
#include "tests/platform/assets/ResourceFolder.h"

#include <fstream>
#include <sstream>

using namespace Engine;
using Game::ADSManager;
using Strings = std::vector<std::string>;

namespace {

// The manager over the desktop network, in a world of its own: a configuration asset written for
// the test, throw-away preferences and call logs, the dispatcher running.
class ADSManagerTest : public Testing::AdWorld {
protected:
    // The watcher is subscribed after the base world is up and before a test can start the
    // manager, so the plug-in call made during start-up is recorded too.
    void SetUp() override {
        AdWorld::SetUp();
        Game::MiraboAppConfig::Register();   // as the game module's install does
        DesktopPhonePlugin::onCall().Subscribe(m_Watch);
    }
    // Undoes SetUp in reverse. The handler captures this fixture while the event is reached
    // through a static function, so a handler left subscribed would be called on a destroyed
    // object.
    void TearDown() override {
        DesktopPhonePlugin::onCall().Unsubscribe(m_Watch);
        AdWorld::TearDown();
    }

    // The asset with ads on and the test's placements, plus `extra` members ("\"OpenADS\": false").
    void WriteConfig(const std::string& extra = {}) {
        std::string fields = R"("OpenADS": true, "TopAppID": "app", "TopAppKey": "key", "InterstitialAdID": "inter",
                                "RewardAdID": "video", "BannerAdID": "banner")";
        // The extra members go last and may repeat a key: with "OpenADS": false the object holds
        // that key twice, and the ads-off test relies on the later value winning.
        if (!extra.empty()) fields += ", " + extra;
        folder.Write("resources/MiraboAppConfig.asset", R"({"type": "MiraboAppConfig", "fields": {)" + fields + "}}");
    }
    // Brings up the core before the manager is touched, then initialises the SDK. It also sets the
    // ads pointer, which is null until then, so WatchCallbacks and direct uses of ads must come
    // after it. The configuration has to be written earlier to have an effect.
    ADSManager& Start() {
        Framework::Core::instance();
        ads = &ADSManager::instance();
        ads->InitAdSDK();
        return *ads;
    }
    // What the game's four callback lists were told, in order.
    void WatchCallbacks() {
        // The handlers append to the fixture's told list, so a test that starts the manager again
        // in a new world has to empty the list and subscribe again.
        ads->RewardGivenCallback += [this] { told.push_back("given"); };
        ads->RewardAbandonCallback += [this] { told.push_back("abandon"); };
        ads->WaitingRewardCallback += [this] { told.push_back("waiting"); };
    }
    int Loads(AdKind kind) const { return network().counts(kind).loads; }
    // Presses the close button as a player would, through input. There is no position while the
    // countdown still runs, and the assertion then leaves only this helper: the test goes on and
    // fails at its later checks.
    void CloseCard() {
        const std::optional<Vector2> close = AdScreen::closeButtonPosition();
        ASSERT_TRUE(close);
        TapAt(*close);
    }

    Testing::ResourceFolder folder;
    ADSManager* ads = nullptr;
    Strings told;
    Strings reports;   // the items of every "OnPurchase" that reached the plug-in
    std::vector<std::vector<std::string>> pluginStarts;

private:
    Event<std::string_view, bool, std::span<const JavaValue>>::Handler m_Watch{
        [this](std::string_view method, bool, std::span<const JavaValue> args) {
            // The item is expected as a string in the first argument; std::get throws if the call
            // carries another type there.
            if (method == "OnPurchase") reports.push_back(std::get<std::string>(args[0]));
            if (method == "OnInitCommonFunction") pluginStarts.push_back({std::get<std::string>(args[0]), std::get<std::string>(args[1])});
        }};
};

// With ads off the five-second check still runs but announces a video without asking the network,
// and a reward request is granted on the spot.
TEST_F(ADSManagerTest, WithoutAdsNothingIsRequestedAndRewardsAreGrantedAtOnce) {
    WriteConfig(R"("OpenADS": false)");
    Start();
    int available = 0;
    ads->RewardCompleteCallback += [&] { ++available; };
    WatchCallbacks();
    RunFor(4.9f);
    EXPECT_EQ(available, 0);
    EXPECT_FALSE(ads->isRewardCache);
    // Brings the time to 10.1 s, just past the firings at 5 s and 10 s, hence two announcements.
    RunFor(5.2f);
    EXPECT_EQ(available, 2);                               // every 5 s, from 5 s after start-up
    EXPECT_TRUE(ads->isRewardCache);

    ads->OnShowInterstitialAd("过关");
    ads->OnShowRewardAd("double");
    Step();
    // The grant comes first and the end of the waiting second; the interstitial request before it
    // left no trace.
    EXPECT_EQ(told, (Strings{"given", "waiting"}));
    EXPECT_FALSE(ads->isRewardCache);
    EXPECT_FALSE(AdScreen::cardShowing());
    EXPECT_TRUE(reports.empty());
    for (AdKind kind : {AdKind::RewardedVideo, AdKind::Interstitial, AdKind::Banner}) EXPECT_EQ(Loads(kind), 0);
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // call's name does not begin with "Load".
    for (const nlohmann::ordered_json& call : CallLog()) EXPECT_EQ(call["call"].get<std::string>().rfind("Load", 0), std::string::npos) << call;
}

// Pins the exact order of the SDK calls: channel, custom map and log switch go out before Init,
// and the loads after it. The rewarded settings precede the first video request.
TEST_F(ADSManagerTest, StartUpSetsTheSdkUpThenAsksForAVideoAndTheBanner) {
    WriteConfig();
    Start();
    Step();                                                // the video check's first firing
    Strings calls;
    for (const nlohmann::ordered_json& call : CallLog()) calls.push_back(call["call"]);
    EXPECT_EQ(calls, (Strings{"SetChannel", "SetCustomMap", "SetLogDebug", "Init", "LoadBanner", "AddRewardedVideoSettings",
                              "LoadRewardedVideo"}));   // no interstitial yet: the first is asked for at the first show request
    const std::vector<nlohmann::ordered_json> log = CallLog();
    EXPECT_EQ(log[0]["channel"], "googleplay");
    EXPECT_EQ(log[1]["map"].dump(), R"({"mirabo":"DesktopAdNetwork"})");
    EXPECT_EQ(log[2]["enabled"], false);
    EXPECT_EQ(log[3]["appId"], "app");
    EXPECT_EQ(log[3]["appKey"], "key");
    EXPECT_EQ(log[4]["extras"].dump(), R"({"age":"22","sex":"lady","banner":"2","banner_ad_size":"540x200"})");
    EXPECT_EQ(log[6]["placement"], "video");
    EXPECT_EQ(log[6]["extras"].dump(), R"({"age":"22","sex":"lady","rv":"1"})");
    EXPECT_TRUE(Logged("Developer init video....unitid:video"));

    // A default-constructed id stands for no thread, so the comparison below also fails if the
    // callback never ran.
    std::thread::id toldOn;
    ads->RewardCompleteCallback += [&] { toldOn = std::this_thread::get_id(); };
    // Slightly more than the network's default half second, so the first video and the first
    // banner have both been answered.
    RunFor(0.6f);
    EXPECT_TRUE(Logged("Developer Develop callback SDK initSuccess"));
    EXPECT_TRUE(Logged("Developer onRewardedVideoAdLoaded------"));
    EXPECT_TRUE(ads->isRewardCache);
    EXPECT_EQ(toldOn, std::this_thread::get_id());         // the game hears of it on the main thread
    EXPECT_TRUE(Logged("Developer callback onAdLoad :banner"));
    EXPECT_TRUE(AdScreen::bannerShowing());
    // A 320 by 50 banner scaled to 540 pixels is 84.375 high, kept as 84; counted from the top its
    // strip starts at 960 - 84 = 876.
    EXPECT_EQ(AdScreen::bannerStrip(), (AdRect{0, 876, 540, 84}));   // at the bottom of the 200-pixel strip
}

TEST_F(ADSManagerTest, TheBannerTakesTheScreenAsItIsWhenItLoadsAndCanBeHiddenAndShownAgain) {
    WriteConfig();
    Start();
    // Must come before the answer arrives: the rectangle is then worked out from the new size, not
    // from the one in force at the request. At 720 pixels the strip is 50 * 720 / 320 = 112.5
    // high, rounded to 113.
    Screen::SetSize(720, 1280);                            // turned or resized while the banner loads
    RunFor(0.6f);
    EXPECT_EQ(AdScreen::bannerStrip(), (AdRect{0, 1280 - 113, 720, 113}));
    ads->OnShowHideBannerAdBottom(false);
    Step();
    EXPECT_FALSE(AdScreen::bannerShowing());
    ads->OnShowHideBannerAdBottom(true);
    Step();
    EXPECT_EQ(AdScreen::bannerStrip(), (AdRect{0, 1280 - 113, 720, 113}));
    // The screen size is static state, so it is put back for whatever runs next.
    Screen::SetSize(540, 960);
}

// The list can be built without a configuration or a started manager. Its order is not numeric, so
// the keys are compared as a sequence; positions 10, 11 and 12 hold the networks "13", "14" and
// "15".
TEST_F(ADSManagerTest, EachRewardedNetworkGetsItsSettingsInOrder) {
    const AdPairs settings = ADSManager::instance().addsetting();
    Strings keys;
    for (const auto& [network, json] : settings) keys.push_back(network);
    EXPECT_EQ(keys, (Strings{"2", "6", "5", "4", "3", "7", "9", "10", "11", "12", "13", "14", "15"}));
    EXPECT_EQ(settings[0].second, "{}");
    EXPECT_EQ(settings[10].second, R"({"orientation":1,"isSoundEnable":true,"isBackButtonImmediatelyEnable":false})");
    EXPECT_EQ(settings[11].second, R"({"enableConfirmationDialog":false,"enableResultsDialog":false})");
    EXPECT_EQ(settings[12].second, R"({"requirePermission":true,"orientation":1,"supportDeepLink":true,"rewardName":"金币","rewardCount":1})");
}

// Follows one interstitial from the first request to its close. Only the request that really shows
// a card is reported to the plug-in, so the first one, made with nothing loaded, leaves reports
// empty.
TEST_F(ADSManagerTest, AnInterstitialIsShownAndReportedOnlyWhenOneIsReady) {
    WriteSettings(R"({"interstitialSeconds": 1})");
    WriteConfig();
    Start();
    RunFor(1.f);
    ads->OnShowInterstitialAd("过关");                     // none ready: nothing shown, one asked for
    Step();
    EXPECT_FALSE(AdScreen::cardShowing());
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(Loads(AdKind::Interstitial), 1);
    RunFor(0.6f);
    EXPECT_TRUE(Logged("sssssssssssssssssssssssssssssssssLoaded :inter"));

    ads->OnShowInterstitialAd("失败");
    Step();
    EXPECT_TRUE(AdScreen::cardShowing());
    EXPECT_EQ(reports, Strings{"插屏 - 失败"});
    EXPECT_EQ(Loads(AdKind::Interstitial), 2);             // the next one is asked for at once
    // Outlasts both the card's one-second countdown and the half second the next load needs, so
    // the close finds an ad ready.
    RunFor(1.1f);
    CloseCard();
    EXPECT_TRUE(Logged("sssssssssssssssssssssssssssssssssClose :inter"));
    EXPECT_EQ(Loads(AdKind::Interstitial), 2);             // it had loaded meanwhile: no new request
}

// The counterpart of the case above: the load made while showing, at about 5.1 s, is due at about
// 10.1 s, but the card closes at about 6.2 s. The close therefore makes the third request, which
// is counted although the second is still on its way.
TEST_F(ADSManagerTest, ACloseThatLeavesNoInterstitialReadyAsksForOne) {
    WriteSettings(R"({"interstitialSeconds": 1, "interstitial": {"latency": 5}})");
    WriteConfig();
    Start();
    ads->OnShowInterstitialAd("过关");
    RunFor(5.1f);
    ads->OnShowInterstitialAd("过关");                     // shows it and asks for the next, due in 5 s
    RunFor(1.1f);
    CloseCard();
    EXPECT_EQ(Loads(AdKind::Interstitial), 3);
}

// Checks the two retry schemes separately: videos are asked for at a fixed interval, while the
// banner waits longer after each failure.
TEST_F(ADSManagerTest, ANetworkThatAlwaysFailsIsAskedAgainWithoutFlooding) {
    WriteSettings(R"({"fillRate": 0})");
    WriteConfig();
    Start();
    RunFor(59.f);
    EXPECT_EQ(Loads(AdKind::RewardedVideo), 12);           // the check every 5 s: 0, 5, ... 55
    EXPECT_EQ(Loads(AdKind::Interstitial), 0);             // nothing asks before a show request
    // With half a second per answer the requests fall at 0, 0.5, 2, 4.5, 9, 17.5 and 34 s. The
    // last fails at 34.5 s, and its retry is not due within the 59 s.
    EXPECT_EQ(Loads(AdKind::Banner), 7);                   // again at once, then after 1, 2, 4, 8, 16 s
    EXPECT_EQ(CountLogged("Developer callback onAdLoadFail : : banner--code:4001--msg:No fill"), 7);

    ads->OnShowInterstitialAd("过关");
    RunFor(10.f);
    EXPECT_EQ(Loads(AdKind::Interstitial), 1);             // its failure starts no timer: one is marked started
    EXPECT_TRUE(ads->isStartInterstitalTimer);
    EXPECT_TRUE(Logged("sssssssssssssssssssssssssssssssss onInterstitialAdLoadFail :inter--code:4001--msg:No fill"));
}

// Shows that a successful load resets the banner's failure count, by letting the network fail,
// recover and fail again.
TEST_F(ADSManagerTest, ABannerThatLoadedIsRetriedAtOnceAfterItsNextFailure) {
    WriteSettings(R"({"banner": {"fillRate": 0}})");
    WriteConfig();
    Start();
    // The requests go out at 0, 0.5, 2 and 4.5 s, so at 4.7 s the fourth is still unanswered and
    // can be filled under the new settings.
    RunFor(4.7f);                                          // asked at 0, again at once, after 1 s, after 2 s
    EXPECT_EQ(Loads(AdKind::Banner), 4);
    WriteSettings("{}");
    // Init makes the network read its settings file again; rewriting the file alone would not be
    // enough.
    AdSdk::Init("app", "key", nullptr);                    // the network recovers before the fourth answer
    RunFor(1.f);
    EXPECT_TRUE(AdScreen::bannerShowing());
    EXPECT_EQ(Loads(AdKind::Banner), 4);
    WriteSettings(R"({"banner": {"fillRate": 0}})");
    AdSdk::Init("app", "key", nullptr);
    ads->OnLoadBannerAd();
    RunFor(0.6f);
    // The explicit request is the fifth and its immediate retry the sixth. Had the three earlier
    // failures still counted, that retry would have waited for seconds, beyond the 0.6 s allowed
    // here.
    EXPECT_EQ(Loads(AdKind::Banner), 6);                   // failures are counted afresh: the first retry goes at once
}

// The video lasts 4 s and may be closed from 2 s on. Closing at 4.1 s is past the end and grants;
// closing at 2.1 s is allowed but too early and abandons. In both cases "waiting" follows the
// outcome.
TEST_F(ADSManagerTest, ARewardedVideoGrantsOrAbandonsWhenItCloses) {
    struct Case {
        float closeAfter;
        Strings expected;
        ADSManager::RewardState state;
    } cases[] = {
        {4.1f, {"given", "waiting"}, ADSManager::RewardState::Success},
        {2.1f, {"abandon", "waiting"}, ADSManager::RewardState::Fail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closeAfter);
        ResetWorld();
        told.clear();
        reports.clear();
        WriteSettings(R"({"rewardedSeconds": 4, "rewardedSkipSeconds": 2})");
        WriteConfig();
        Start();
        WatchCallbacks();
        RunFor(0.6f);
        ads->OnShowRewardAd("double");
        RunFor(c.closeAfter);
        EXPECT_EQ(reports, Strings{"激励开启 -double"});
        // Taken just before the close, so that only the request caused by the close makes the
        // difference.
        const int loads = Loads(AdKind::RewardedVideo);
        CloseCard();
        EXPECT_EQ(told, c.expected);
        EXPECT_EQ(ads->myRewardState, c.state);
        EXPECT_FALSE(ads->isRewardCache);
        EXPECT_EQ(Loads(AdKind::RewardedVideo), loads + 1);   // none is ready after a show: the next is asked for
    }
}

// Timers are pooled, so a finished timer's address may soon belong to someone else. The manager's
// handle has to notice this, or its late stop would cancel the new owner's timer.
TEST_F(ADSManagerTest, AFinishedCheckTimerIsNeverStoppedOnceItServesSomeoneElse) {
    WriteConfig();
    Start();
    Framework::TimerObject* check = ads->interstitalTimerObject.Get();
    ASSERT_NE(check, nullptr);
    ads->OnShowInterstitialAd("过关");
    RunFor(0.6f);                                          // loaded: the check timer stops and goes back to the pool
    ASSERT_FALSE(ads->interstitalTimerObject.IsRunning());
    int fired = 0;
    Framework::TimerObject* other = Framework::TimerSystem::Start([&](const std::any&) { ++fired; }, false, 1.f, 0.f, 1);
    // Without this reuse the rest of the test would prove nothing.
    ASSERT_EQ(other, check) << "the pool hands the same timer to its next user";
    ads->OnLoadInterstitialAd();                           // loaded again: "stop the check if it still runs"
    // Long enough for the repeated load to be answered at 0.5 s and, after that, for the other
    // timer to fire at 1 s.
    RunFor(1.1f);
    EXPECT_EQ(fired, 1);
}

// An empty channel is replaced by a default name, while a given one is passed on unchanged.
TEST_F(ADSManagerTest, AuditingBuildsStartThePluginWithTheAnalyticsChannel) {
    struct Case {
        const char* channel;
        const char* sent;
    } cases[] = {{"", "默认"}, {"store", "store"}};
    for (const Case& c : cases) {
        ResetWorld();
        pluginStarts.clear();
        // The raw string ends inside an open JSON string; the channel and the closing quote
        // complete it.
        WriteConfig(std::string(R"("isAuditing": true, "TalkingDataAppID": "td", "TalkingDataChannel": ")") + c.channel + "\"");
        Start();
        // Comparing the whole list also proves that the plug-in was started just once.
        EXPECT_EQ(pluginStarts, (std::vector<Strings>{{"td", c.sent}}));
    }
}

// No asset is written here. The manager logs an error and goes on with a configuration object
// whose ads are off, so code reading it does not meet a null.
TEST_F(ADSManagerTest, ABuildWithoutItsConfigurationRunsWithoutAds) {
    Start();
    EXPECT_TRUE(Logged("The resource folder has no configuration asset \"MiraboAppConfig\": advertising is off", LogType::Error));
    ASSERT_TRUE(Game::AppConfig::myMiraboAppConfig);
    EXPECT_FALSE(Game::AppConfig::myMiraboAppConfig->OpenADS);
    RunFor(1.f);
    EXPECT_EQ(Loads(AdKind::Banner) + Loads(AdKind::RewardedVideo), 0);
}

// Copies the real asset from the source tree into a temporary resource folder and loads it the way
// the game does, so a broken or incomplete shipped file fails here.
TEST(MiraboAppConfig, TheShippedAssetIsTheDesktopBuilds) {
    Testing::ResourceFolder folder;
    std::ifstream in(std::string(BH_SOURCE_DIR) + "/assets/resources/MiraboAppConfig.asset");
    std::stringstream text;
    text << in.rdbuf();
    folder.Write("resources/MiraboAppConfig.asset", text.str());
    Game::MiraboAppConfig::Register();
    const auto config = Resources::Load<Game::MiraboAppConfig>("MiraboAppConfig");
    ASSERT_TRUE(config);
    EXPECT_TRUE(config->OpenADS);
    EXPECT_FALSE(config->isAuditing);
    EXPECT_FALSE(config->TopAppID.empty());
    EXPECT_FALSE(config->TopAppKey.empty());
    // A set drops duplicates, so a size of three means three different placements; as one of them
    // could still be empty, that is checked separately.
    const std::set<std::string> placements{config->InterstitialAdID, config->RewardAdID, config->BannerAdID};
    EXPECT_EQ(placements.size(), 3u);
    EXPECT_EQ(placements.count(""), 0u);
}

}  // namespace
