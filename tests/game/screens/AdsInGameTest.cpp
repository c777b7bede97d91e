#include "platform/core/CallLog.h"
#include "tests/game/screens/ScreensFixture.h"

#include "game/screens/resultPanel.h"
#include "game/services/ADSManager.h"
#include "platform/ads/AdScreen.h"
#include "platform/ads/AdSdk.h"
#include "platform/ads/DesktopAdNetwork.h"
#include "platform/storage/PlayerPrefs.h"

#include <nlohmann/json.hpp>

#include <fstream>

using namespace Engine;
using namespace Game;

namespace {

// The game with the configuration it ships (ads on) over the desktop ad network.
class AdsInGameTest : public Testing::ScreensWorld {
protected:
    void SetUp() override {
        ScreensWorld::SetUp();
        folder.Write("resources/MiraboAppConfig.asset", Testing::ShippedFile("resources/MiraboAppConfig.asset"));
        std::ofstream(Application::persistentDataPath() + "/ad-network.json") << R"({"interstitialSeconds": 2})";
    }
    static int InterstitialLoads() {
        return dynamic_cast<DesktopAdNetwork&>(AdSdk::network()).counts(AdKind::Interstitial).loads;
    }
    // A level ends in a win or a loss and its result screen opens; the player presses its button.
    void FinishLevel(bool won) {
        resultPanel::instance().OnShowResult(won);
        RunFor(0.6f);
        Click(won ? "resultPanel/tweenPanel/nextBtn" : "resultPanel/tweenPanel/restartBtn");
    }
    // What reached the plug-in, from its call log: method and first argument.
    std::vector<std::pair<std::string, std::string>> PluginCalls() const {
        std::vector<std::pair<std::string, std::string>> calls;
        CallLog::FlushAll();   // written by the log's own thread
        std::ifstream in(Application::persistentDataPath() + "/plugin-calls.jsonl");
        for (std::string line; std::getline(in, line);) {
            const nlohmann::json call = nlohmann::json::parse(line);
            const nlohmann::json& args = call["args"];
            calls.emplace_back(call["method"], !args.empty() && args[0].is_string() ? args[0].get<std::string>() : "");
        }
        return calls;
    }
    int Count(const std::string& method, const std::string& first = {}) const {
        int n = 0;
        for (const auto& [m, a] : PluginCalls()) n += m == method && (first.empty() || a == first);
        return n;
    }
};

TEST_F(AdsInGameTest, TheFirstResultPressOnlyAsksForAnInterstitialAndTheNextShowsOneOverTheGame) {
    StartGame(3);
    RunFor(1.f);
    EXPECT_TRUE(AdScreen::bannerShowing());
    EXPECT_EQ(InterstitialLoads(), 0);

    FinishLevel(true);
    EXPECT_FALSE(AdScreen::cardShowing());
    EXPECT_EQ(InterstitialLoads(), 1);
    EXPECT_EQ(Count("OnPurchase"), 0);
    RunFor(1.2f);                                          // the fade through black and the new level

    FinishLevel(false);
    EXPECT_TRUE(AdScreen::cardShowing());
    EXPECT_EQ(Count("OnPurchase", "插屏 - 失败"), 1);
    EXPECT_EQ(InterstitialLoads(), 2);
    RunFor(1.2f);

    Click("interfacePanel/topBtn");                        // under the card: the press goes to the ad
    RunFor(0.6f);
    EXPECT_TRUE(game->isGameOver) << "play must not start behind the card";
    RunFor(0.4f);
    const std::optional<Vector2> close = AdScreen::closeButtonPosition();
    ASSERT_TRUE(close);
    host->Tap(*close);
    Step();
    EXPECT_FALSE(AdScreen::cardShowing());
    Click("interfacePanel/topBtn");
    RunFor(0.6f);
    EXPECT_FALSE(game->isGameOver);
}

TEST_F(AdsInGameTest, WithVibrationOffNothingVibratesWhileAdReportsStillReachThePlugin) {
    PlayerPrefs::SetInt("isVibrate", 0);
    StartGame();
    RunFor(1.f);
    Click("interfacePanel/topBtn");
    RunFor(0.6f);
    Land(1, true);                                         // a landing, then a miss: both vibrate when allowed
    game->OnCheckNextPanel();
    RunFor(2.5f);
    FinishLevel(true);                                     // confetti vibrates after a win
    RunFor(6.f);
    FinishLevel(true);
    EXPECT_EQ(Count("OnVibrator"), 0);
    EXPECT_EQ(Count("OnPurchase", "插屏 - 过关"), 1);
}

}  // namespace
