/*
 * Tests the desktop ad network through the SDK's calls and the ad screen it draws on, without the
 * advertising manager. A listener records callbacks as short strings of event and placement, which
 * tests compare as whole sequences, so a missing, extra or misplaced callback fails. Settings come
 * from a file that must be written before the network starts, and loads are answered after a
 * simulated latency. The later tests look at layout, at input caught by the ads and at memory
 * allocated per frame.
 */
#include "tests/platform/ads/AdTestSupport.h"
#include "tests/support/AllocationCounter.h"

#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <functional>
#include <string>

using namespace Engine;
using Events = std::vector<std::string>;

namespace {

// Adds shortcuts to the shared ad world for starting the network, getting an ad loaded and placing
// a game screen beneath it. The first two empty the listener, so a test that uses them sees only
// the events that follow.
class DesktopAdNetworkTest : public Testing::AdWorld {
protected:
    // The step lets the initialisation callback arrive before the list is cleared; otherwise it
    // could turn up in the middle of a test's expected events.
    void StartQuiet() {
        Start();
        Step();
        listener->Clear();
    }
    // Loads a placement and waits for the default half-second answer.
    void Loaded(AdKind kind, const std::string& placement) {
        // Works only with the default latency, as 0.55 s covers just the half second. The answer
        // itself is not checked, and clearing the listener removes it from the record.
        if (kind == AdKind::Interstitial) AdSdk::LoadInterstitial(placement, {});
        if (kind == AdKind::RewardedVideo) AdSdk::LoadRewardedVideo(placement, {});
        if (kind == AdKind::Banner) AdSdk::LoadBanner(placement, {});
        RunFor(0.55f);
        listener->Clear();
    }
    // A game screen under the ads: a full-screen button that counts its clicks.
    int* GameButton() {
        // Builds the smallest interface that can be pressed: a canvas with a raycaster and a
        // button over an image. The returned counter belongs to the fixture, so callers may keep
        // the pointer for the whole test.
        GameObject* go = GameObject::CreateWith<RectTransform>("GameUI");
        go->AddComponent<Canvas>();
        go->AddComponent<GraphicRaycaster>();
        Image* area = GameObject::CreateWith<RectTransform>("area")->AddComponent<Image>();
        area->rectTransform()->SetParent(go->transform(), false);
        // Anchors in opposite corners together with a zero size delta stretch the image over its
        // whole parent, so a tap anywhere on the screen hits it.
        area->rectTransform()->SetAnchors({0.f, 0.f}, {1.f, 1.f});
        area->rectTransform()->SetSizeDelta({0.f, 0.f});
        area->gameObject()->AddComponent<Button>()->onClick += [this] { ++m_GameClicks; };
        return &m_GameClicks;
    }

private:
    // Kept in the fixture and not on the button, since both the click handler and the pointer
    // given out refer to it.
    int m_GameClicks = 0;
};

// Brackets the half-second latency: nothing at 0.45 s, answered by 0.55 s. Readiness belongs to
// the placement, so "other" stays unready.
TEST_F(DesktopAdNetworkTest, LoadsAnswerAfterTheLatencyOnTheNetworksOwnThread) {
    Start();
    AdSdk::LoadInterstitial("inter", {{"age", "22"}});
    RunFor(0.45f);
    EXPECT_EQ(listener->events(), Events{"initSuccess"});
    EXPECT_FALSE(AdSdk::HasInterstitialReady("inter"));
    RunFor(0.1f);
    EXPECT_EQ(listener->events(), (Events{"initSuccess", "isLoaded inter"}));
    EXPECT_TRUE(AdSdk::HasInterstitialReady("inter"));
    EXPECT_FALSE(AdSdk::HasInterstitialReady("other"));
    EXPECT_TRUE(listener->allOffMainThread());
    // A default id means no thread, so this checks that a callback thread exists, and the next
    // line that it is not the caller's.
    EXPECT_NE(network().callbackThread(), std::thread::id());
    EXPECT_NE(network().callbackThread(), std::this_thread::get_id());
}

// Each case gives a time at which no answer may have come and one by which it must have. The two
// banner cases share one file: a value inside a kind's own block fails the banner and leaves
// rewarded videos filled.
TEST_F(DesktopAdNetworkTest, TheSettingsFileDecidesFillLatencyAndFailure) {
    struct Case {
        const char* settings;
        AdKind kind;
        float earlySeconds;        // no answer yet by then
        float answerSeconds;       // answered by then
        const char* expected;
    } cases[] = {
        {R"({"fillRate": 0, "failureCode": "9", "failureMessage": "offline"})", AdKind::Interstitial, 0.4f, 0.6f, "isLoadFail p 9 offline"},
        {R"({"latency": 2})", AdKind::RewardedVideo, 1.9f, 2.1f, "rvLoaded p"},
        {R"({"banner": {"fillRate": 0}})", AdKind::Banner, 0.4f, 0.6f, "bnLoadFail p 4001 No fill"},
        {R"({"banner": {"fillRate": 0}})", AdKind::RewardedVideo, 0.4f, 0.6f, "rvLoaded p"},
        {R"({"interstitial": {"latency": 0}})", AdKind::Interstitial, 0.f, 0.02f, "isLoaded p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // The order matters: a new world, then its settings file, then the start that reads it.
        ResetWorld();
        WriteSettings(c.settings);
        StartQuiet();
        if (c.kind == AdKind::Interstitial) AdSdk::LoadInterstitial("p", {});
        if (c.kind == AdKind::RewardedVideo) AdSdk::LoadRewardedVideo("p", {});
        if (c.kind == AdKind::Banner) AdSdk::LoadBanner("p", {});
        RunFor(c.earlySeconds);
        EXPECT_EQ(listener->events(), Events{}) << "answered too early";
        // Only the remainder is run, so the total is answerSeconds; for the latency of 2 that is
        // 1.9 s and then 0.2 s more.
        RunFor(c.answerSeconds - c.earlySeconds);
        EXPECT_EQ(listener->events(), Events{c.expected});
    }
}

// The four files are broken JSON, a value of the wrong type, a key in the wrong case and an
// unknown key inside a kind's block. Each gives exactly one warning, and the network still fills a
// load after the default latency.
TEST_F(DesktopAdNetworkTest, ABadSettingsFileFallsBackToTheDefaultsWithAWarning) {
    for (const char* bad : {"{ not json", R"({"fillRate": "most"})", R"({"fillrate": 0.5})", R"({"banner": {"seconds": 1}})"}) {
        SCOPED_TRACE(bad);
        ResetWorld();
        // Emptied after the reset, so that the count below holds only what this start logs.
        logs.clear();
        WriteSettings(bad);
        StartQuiet();
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_EQ(logs[0].type, LogType::Warning);
        EXPECT_NE(logs[0].message.find("ad-network.json"), std::string::npos) << logs[0].message;
        Loaded(AdKind::Interstitial, "p");
        EXPECT_TRUE(AdSdk::HasInterstitialReady("p"));
    }
}

// Numbers of the right type but outside their range are moved to the nearest limit, unlike the
// malformed files above. The limits tested are 0 to 1 for fill rates, 0 to 60 for latency, 0 to
// 300 for the ad lengths, at most 3600 for the refresh and the unsigned 32-bit range for the seed.
TEST_F(DesktopAdNetworkTest, ValuesOutOfTheirRangeAreClampedWithAWarningNamingTheKey) {
    using Read = std::function<double(const AdNetworkSettings&)>;
    // The reader returns a double so that one table can hold float and integer settings;
    // 4294967295 is still exact in that type.
    struct Case {
        const char* settings;
        const char* key;
        Read read;
        double kept;
    } cases[] = {
        {R"({"interstitialSeconds": 1e38})", "/interstitialSeconds", [](const auto& s) { return s.interstitialSeconds; }, 300},
        {R"({"rewardedSeconds": -1})", "/rewardedSeconds", [](const auto& s) { return s.rewardedSeconds; }, 0},
        {R"({"rewardedSkipSeconds": 1e300})", "/rewardedSkipSeconds", [](const auto& s) { return s.rewardedSkipSeconds; }, 300},
        {R"({"latency": -2})", "/latency", [](const auto& s) { return s.banner.latency; }, 0},
        {R"({"interstitial": {"latency": 1e6}})", "/interstitial/latency", [](const auto& s) { return s.interstitial.latency; }, 60},
        {R"({"fillRate": 2})", "/fillRate", [](const auto& s) { return s.rewardedVideo.fillRate; }, 1},
        {R"({"banner": {"fillRate": -0.5}})", "/banner/fillRate", [](const auto& s) { return s.banner.fillRate; }, 0},
        {R"({"bannerRefreshSeconds": 1e9})", "/bannerRefreshSeconds", [](const auto& s) { return s.bannerRefreshSeconds; }, 3600},
        {R"({"seed": -1})", "/seed", [](const auto& s) { return s.seed; }, 0},
        {R"({"seed": 99999999999})", "/seed", [](const auto& s) { return s.seed; }, 4294967295.0},
    };
    for (const Case& c : cases) {
        logs.clear();
        // Parsing needs no started network; the second argument is the name the warnings use for
        // the file.
        const AdNetworkSettings read = AdNetworkSettings::Parse(c.settings, "ad-network.json");
        EXPECT_EQ(c.read(read), c.kept) << c.settings;
        // One warning per value, also for a shared key such as the latency, which reaches the
        // separate kinds.
        ASSERT_EQ(logs.size(), 1u) << c.settings;
        EXPECT_EQ(logs[0].type, LogType::Warning);
        // The text before the key and the colon after it pin the full path, so "/fillRate" cannot
        // be mistaken for "/banner/fillRate".
        EXPECT_NE(logs[0].message.find(std::string("ad-network.json at ") + c.key + ":"), std::string::npos) << logs[0].message;
    }
    logs.clear();
    // The limits themselves are allowed: a latency of 0 and a length of 300 pass without a
    // warning, and a negative refresh keeps its value because it has a meaning.
    const AdNetworkSettings inRange = AdNetworkSettings::Parse(R"({"fillRate": 0.25, "latency": 0, "interstitialSeconds": 300, "bannerRefreshSeconds": -1, "seed": 7})", "ad-network.json");
    EXPECT_EQ(inRange.interstitial.fillRate, 0.25f);
    EXPECT_EQ(inRange.bannerRefreshSeconds, -1.f) << "0 or less: never refreshed";
    EXPECT_TRUE(logs.empty()) << "values in range warn of nothing";
}

// Starting without a file creates one; reading it back has to give the built-in defaults. The
// empty log covers both steps: a missing file is no cause for a warning, and the written one
// parses without any.
TEST_F(DesktopAdNetworkTest, AMissingSettingsFileIsWrittenWithTheDefaults) {
    StartQuiet();
    std::ifstream in(data / "ad-network.json");
    std::stringstream text;
    text << in.rdbuf();
    const AdNetworkSettings read = AdNetworkSettings::Parse(text.str(), "ad-network.json");
    EXPECT_EQ(read.interstitial.fillRate, 1.f);
    EXPECT_EQ(read.banner.latency, 0.5f);
    EXPECT_EQ(read.rewardedSeconds, AdNetworkSettings{}.rewardedSeconds);
    EXPECT_TRUE(logs.empty());
}

TEST_F(DesktopAdNetworkTest, RequestsTheNetworkCannotServeFailWithTheirOwnCodes) {
    // Set by hand because the first request is made before any Init has passed a listener.
    AdSdk::SetInterstitialListener(listener);
    AdSdk::LoadInterstitial("early", {});                  // before Init
    Step();
    // A failed Init leaves the network uninitialised, so the load after it gets the same code 2001
    // as the one made before Init.
    AdSdk::Init("", "key", listener);                      // an app without its id
    AdSdk::LoadInterstitial("p", {});
    Step();
    Start();
    // The network is running now, so the empty placement gets a code of its own. The two spaces in
    // the expected text surround the empty name.
    AdSdk::LoadInterstitial("", {});
    Step();
    EXPECT_EQ(listener->events(), (Events{"isLoadFail early 2001 SDK is not initialised", "initFail app id and app key are required",
                                          "isLoadFail p 2001 SDK is not initialised", "initSuccess",
                                          "isLoadFail  2002 placement id is empty"}));
    // Refused requests count as failures, just as unfilled ones do.
    EXPECT_EQ(network().counts(AdKind::Interstitial).failures, 3);
}

// Requests go out at 0, 0.1 and 0.2 s and the run ends at 0.7 s. Separate answers for the later
// two would be due at 0.6 and 0.7 s, so a second event would show that they were not joined to the
// first.
TEST_F(DesktopAdNetworkTest, RequestsMadeWhileALoadIsOnItsWayShareItsAnswer) {
    StartQuiet();
    for (int i = 0; i < 3; ++i) {
        AdSdk::LoadRewardedVideo("rv", {});
        RunFor(0.1f);
    }
    RunFor(0.4f);
    EXPECT_EQ(listener->events(), Events{"rvLoaded rv"});
    const DesktopAdNetwork::Counts& c = network().counts(AdKind::RewardedVideo);
    // Requests and fills are counted separately: three calls, but a single ad.
    EXPECT_EQ(c.loads, 3);
    EXPECT_EQ(c.fills, 1);
}

// Follows a card from show to close. The listener is not cleared on the way, so the list after the
// tap still holds the opening events, with the video's end before the close.
TEST_F(DesktopAdNetworkTest, AnInterstitialCountsDownThenClosesOnItsButton) {
    WriteSettings(R"({"interstitialSeconds": 3})");
    StartQuiet();
    Loaded(AdKind::Interstitial, "i");
    AdSdk::ShowInterstitial("i");
    Step();
    EXPECT_TRUE(AdScreen::cardShowing());
    EXPECT_EQ(AdScreen::cardKind(), AdScreen::CardKind::Interstitial);
    EXPECT_FALSE(AdScreen::closeButtonPosition());
    EXPECT_FALSE(AdSdk::HasInterstitialReady("i"));        // a shown ad is used up
    EXPECT_EQ(listener->events(), (Events{"isShow i", "isVideoStart i"}));

    RunFor(2.9f);
    EXPECT_FALSE(AdScreen::closeButtonShowing());
    // Crosses the three-second mark; before it the button is not showing and has no position to
    // press.
    RunFor(0.15f);
    const std::optional<Vector2> close = AdScreen::closeButtonPosition();
    ASSERT_TRUE(close);
    EXPECT_GT(close->x, 400.f);                            // top right of the 540 × 960 screen
    EXPECT_GT(close->y, 800.f);
    TapAt(*close);
    EXPECT_FALSE(AdScreen::cardShowing());
    EXPECT_EQ(listener->events(), (Events{"isShow i", "isVideoStart i", "isVideoEnd i", "isClose i"}));

    listener->Clear();
    AdSdk::ShowInterstitial("i");                          // nothing loaded any more
    Step();
    EXPECT_FALSE(AdScreen::cardShowing());
    EXPECT_EQ(listener->events(), Events{"isShowFail i"});
}

// With a video of 4 s that can be skipped after 2 s, a close at 2.1 s brings neither the reward
// nor the end event, while at 4.1 s both come before the close.
TEST_F(DesktopAdNetworkTest, ARewardedVideoEarnsItsRewardOnlyWhenItsCountdownEnds) {
    struct Case {
        float closeAfter;
        Events expected;
    } cases[] = {
        {2.1f, {"rvStart rv", "rvClosed rv unrewarded"}},                             // closed as soon as it may be
        {4.1f, {"rvStart rv", "rvReward rv", "rvEnd rv", "rvClosed rv rewarded"}},     // watched to the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closeAfter);
        ResetWorld();
        WriteSettings(R"({"rewardedSeconds": 4, "rewardedSkipSeconds": 2})");
        // The world is new after ResetWorld, so the event system that handles presses is added
        // again before the tap.
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        StartQuiet();
        Loaded(AdKind::RewardedVideo, "rv");
        AdSdk::ShowRewardedVideo("rv");
        EXPECT_FALSE(AdScreen::closeButtonShowing());
        RunFor(c.closeAfter);
        // The reward is pending until the countdown ends: true at 2.1 s, false at 4.1 s.
        EXPECT_EQ(AdScreen::rewardPending(), c.closeAfter < 4.f);
        const std::optional<Vector2> close = AdScreen::closeButtonPosition();
        ASSERT_TRUE(close);
        TapAt(*close);
        EXPECT_FALSE(AdScreen::cardShowing());
        EXPECT_EQ(listener->events(), c.expected);
    }
}

// A press on an ad must not also reach the game beneath it. The first tap shows that the button
// works at all; without it, an unchanged count later would mean little.
TEST_F(DesktopAdNetworkTest, CardsAndTheBannerCatchThePressesThatLandOnThem) {
    int* gameClicks = GameButton();
    StartQuiet();
    TapAt({270.f, 480.f});
    ASSERT_EQ(*gameClicks, 1) << "the game's button is reachable without ads";

    Loaded(AdKind::Interstitial, "i");
    AdSdk::ShowInterstitial("i");
    Step();
    listener->Clear();
    TapAt({270.f, 480.f});                                 // the creative
    // The backdrop swallows the press but is no part of the ad, so just the tap on the creative is
    // reported as a click.
    TapAt({20.f, 20.f});                                   // the dark backdrop
    EXPECT_EQ(*gameClicks, 1);
    EXPECT_EQ(listener->events(), Events{"isClick i"});
    // Takes the card away, since it would cover the banner and catch the taps meant for it.
    AdScreen::HideCard();

    Loaded(AdKind::Banner, "b");
    // The rectangle counts from the top, input from the bottom. It spans input heights 0 to 200,
    // of which the strip fills only the lowest 84, so a tap at 30 hits the banner and one at 150
    // goes through to the game.
    AdSdk::ShowBanner("b", {0, 760, 540, 200});
    Step();
    listener->Clear();
    TapAt({200.f, 30.f});                                  // on the banner strip at the bottom
    EXPECT_EQ(*gameClicks, 1);
    EXPECT_EQ(listener->events(), Events{"bnClick b"});
    TapAt({200.f, 150.f});                                 // inside the rectangle, above the strip
    EXPECT_EQ(*gameClicks, 2);
}

// The caller's rectangle only bounds the banner. The strip takes its width and sits at its lower
// edge, and the space above stays free.
TEST_F(DesktopAdNetworkTest, TheBannerShowsInTheBottomStripOfItsRectangleOnceLoaded) {
    WriteSettings(R"({"bannerRefreshSeconds": 10})");
    StartQuiet();
    const AdRect rect{0, 760, 540, 200};
    AdSdk::ShowBanner("b", rect);                          // nothing loaded yet: nothing to draw
    Step();
    EXPECT_FALSE(AdScreen::bannerShowing());

    AdSdk::LoadBanner("b", {});
    RunFor(0.55f);
    AdSdk::ShowBanner("b", rect);
    Step();
    ASSERT_TRUE(AdScreen::bannerShowing());
    // 50 * 540 / 320 = 84.375 is kept as 84, and the rectangle ends at 760 + 200 = 960, which puts
    // the strip's top at 876.
    EXPECT_EQ(AdScreen::bannerStrip(), (AdRect{0, 876, 540, 84}));   // 320 × 50 scaled to the width, at the bottom
    const std::optional<Vector2> centre = AdScreen::bannerPosition();
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 270.f, 0.5f);
    EXPECT_NEAR(centre->y, 42.f, 0.5f);                    // input counts from the bottom

    AdSdk::HideBanner("b");
    // Shown without a rectangle, the banner uses the last one given.
    AdSdk::ShowBanner("b");                                // back where it was, the same creative
    Step();
    EXPECT_EQ(AdScreen::bannerStrip(), (AdRect{0, 876, 540, 84}));
    RunFor(10.6f);                                         // a refresh brings a new creative
    // Hiding and showing again adds no impression; the second belongs to the new creative. The
    // show made before anything was loaded left no event either.
    EXPECT_EQ(listener->events(), (Events{"bnLoaded b", "bnImpress b", "bnRefresh b", "bnImpress b"}));
    EXPECT_EQ(network().counts(AdKind::Banner).shows, 2);
}

// The banner's parts under the ad canvas, by path ("banner/title").
Transform* BannerPart(const char* path) {
    // Gives null when the ad canvas does not exist or has no such part. The part stays owned by
    // its object.
    GameObject* root = GameObject::Find("AdScreen");
    return root ? root->transform()->Find(std::string("banner/") + path) : nullptr;
}

// Measures the generated glyphs, not just the layout boxes, at widths from half the banner's
// nominal 320 pixels to more than three times that.
TEST_F(DesktopAdNetworkTest, TheBannersTextsStayOnOneLineInTheirOwnRoom) {
    StartQuiet();
    for (const int width : {160, 320, 540, 1080}) {
        SCOPED_TRACE(width);
        AdScreen::ShowBanner({0, 0, width, 960}, "b");
        Step();
        auto* title = BannerPart("title")->gameObject()->GetComponent<Text>();
        auto* tagline = BannerPart("tagline")->gameObject()->GetComponent<Text>();
        for (Text* t : {title, tagline}) {
            const UIRect room = t->rectTransform()->rect();
            // The extremes start reversed, so the first vertex replaces all four.
            float xMin = 1e9f, xMax = -1e9f, yMin = 1e9f, yMax = -1e9f;
            for (const auto& v : t->GetMesh().vertices()) {
                xMin = std::min(xMin, v.position.x), xMax = std::max(xMax, v.position.x);
                yMin = std::min(yMin, v.position.y), yMax = std::max(yMax, v.position.y);
            }
            // An empty mesh would leave the reversed extremes in place, and the checks below would
            // then pass without any text drawn.
            ASSERT_FALSE(t->GetMesh().vertices().empty());
            EXPECT_GE(xMin, room.xMin() - 1.f) << t->text();
            EXPECT_LE(xMax, room.xMax() + 1.f) << t->text();
            // A second line would add at least its line spacing to the height and exceed 1.3 font
            // sizes.
            EXPECT_LE(yMax - yMin, static_cast<float>(t->fontSize()) * 1.3f) << "one line: " << t->text();
        }
        // The title's line sits above the tagline's, the two bands apart.
        const float titleBottom = title->rectTransform()->localPosition().y + title->rectTransform()->rect().yMin();
        // Each rectangle is relative to its own pivot, so the local position is added to compare
        // both edges in the banner's space, where y grows upwards.
        const float taglineTop = tagline->rectTransform()->localPosition().y + tagline->rectTransform()->rect().yMax();
        EXPECT_GE(titleBottom, taglineTop - 0.5f);
    }
}

// A refresh has to reuse the objects made for the first banner, as it happens during play.
TEST_F(DesktopAdNetworkTest, ARefreshedBannerKeepsItsPartsAndAllocatesNothing) {
    StartQuiet();
    const AdRect rect{0, 760, 540, 200};
    AdScreen::ShowBanner(rect, "b");
    // Lets the first layout finish, so that its allocations are not counted against the refresh.
    Step(2);
    Transform* title = BannerPart("title");
    ASSERT_NE(title, nullptr);
    const int parts = title->parent()->childCount();
    {
        // The inner block limits the counting to one refresh and its frame; the lookups and the
        // new layout further down may allocate.
        Testing::AllocationCounter allocations;
        AdScreen::ShowBanner(rect, "b");   // the next creative in the same strip
        Step();
        EXPECT_EQ(allocations.count(), 0u);
    }
    AdScreen::ShowBanner({0, 0, 320, 400}, "b");   // another strip: the same parts, laid out anew
    Step();
    EXPECT_EQ(BannerPart("title"), title);
    EXPECT_EQ(title->parent()->childCount(), parts);
    // At 320 pixels the scale is 1, so the strip is 50 high and starts at 400 - 50 = 350.
    EXPECT_EQ(AdScreen::bannerStrip(), (AdRect{0, 350, 320, 50}));
}

// Calls are logged in the order made, whether or not an ad results.
TEST_F(DesktopAdNetworkTest, EveryCallIsWrittenToTheCallLog) {
    AdSdk::SetChannel("googleplay");
    AdSdk::Init("app", "key", listener);
    AdSdk::AddRewardedVideoSettings("rv", {{"13", R"({"orientation":1})"}, {"2", "{}"}});
    AdSdk::LoadBanner("b", {{"age", "22"}, {AdSdk::kBannerSizeExtra, "540x200"}});
    const std::vector<nlohmann::ordered_json> calls = CallLog();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0]["call"], "SetChannel");
    EXPECT_EQ(calls[0]["channel"], "googleplay");
    EXPECT_EQ(calls[1]["appId"], "app");
    // A network's settings are passed as JSON text but logged as an object, so a field can be read
    // directly.
    EXPECT_EQ(calls[2]["settings"]["13"]["orientation"], 1);
    EXPECT_EQ(calls[3]["call"], "LoadBanner");
    EXPECT_EQ(calls[3]["placement"], "b");
    EXPECT_EQ(calls[3]["extras"].dump(), R"({"age":"22","banner_ad_size":"540x200"})");   // in the order given
}

// Loads and shows allocate, so they are finished before counting starts; what is measured is the
// steady state with both ads up.
TEST_F(DesktopAdNetworkTest, FramesWithACardAndTheBannerOnScreenAllocateNothing) {
    WriteSettings(R"({"interstitialSeconds": 5})");
    StartQuiet();
    Loaded(AdKind::Banner, "b");
    AdSdk::ShowBanner("b", {0, 760, 540, 200});
    Loaded(AdKind::Interstitial, "i");
    AdSdk::ShowInterstitial("i");
    Step(3);                                               // the shows' callbacks have gone out
    Testing::AllocationCounter allocations;
    // Staying within one second means that the number on the countdown does not change, so its
    // text need not be built again.
    Step(30);                                              // within one second of the countdown
    EXPECT_EQ(allocations.count(), 0u);
    // Confirms that the card was still up when counting ended, so the zero was measured with an ad
    // on screen.
    ASSERT_TRUE(AdScreen::cardShowing());
}

}  // namespace
