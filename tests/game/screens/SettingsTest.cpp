#include "platform/core/CallLog.h"
#include "tests/game/screens/ScreensFixture.h"

#include "game/screens/settingPanel.h"
#include "game/services/PhonePluginHelper.h"
#include "platform/core/FrameLoop.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/EventSystem.h"

#include <nlohmann/json.hpp>

#include <fstream>

using namespace Engine;
using namespace Game;

namespace {

class SettingsTest : public Testing::ScreensWorld {
protected:
    void SetUp() override {
        ScreensWorld::SetUp();
        m_Played = [this](const std::string& clip) { played.push_back(clip); };
    }

    // The game as it starts: the sound manager's clips are watched from here on.
    void Launch() {
        StartGame();
        SoundManager::instance()->onPlayed.Subscribe(m_Played);
        RunFor(0.6f);   // the fade in from black
    }
    // Quits and starts the game again on the same data folder: a new process would hold nothing
    // but what the preferences file says (the vibration switch of the plug-in helper starts on).
    void Relaunch() {
        FrameLoop::Reset();
        PlayerPrefs::Reload();
        PhonePluginHelper::instance().isVibrate = true;
        played.clear();
        Launch();
    }
    void OpenSettings() {
        Click("interfacePanel/settingBtn");
        ASSERT_TRUE(settings().settingPanelObject->activeSelf());
        played.clear();
    }
    // The switch images that show: "on", "off", or something that breaks the one-of-two rule.
    static std::string Showing(const std::array<Ref<GameObject>, 2>& images) {
        const bool on = images[0]->activeSelf(), off = images[1]->activeSelf();
        return on && !off ? "on" : off && !on ? "off" : "broken";
    }
    static settingPanel& settings() { return settingPanel::instance(); }
    int Clicks() const { return static_cast<int>(std::count(played.begin(), played.end(), "Sounds/click")); }
    int PluginCalls(const std::string& method) const {
        CallLog::FlushAll();   // written by the log's own thread
        std::ifstream in(Application::persistentDataPath() + "/plugin-calls.jsonl");
        int n = 0;
        for (std::string line; std::getline(in, line);) n += nlohmann::json::parse(line)["method"] == method;
        return n;
    }

    std::vector<std::string> played;   // clips the sound manager played, in order

private:
    Delegate<void(const std::string&)> m_Played;
};

TEST_F(SettingsTest, StoredSwitchesShowAsTheyAreReadAndTheScreenStartsClosed) {
    struct Case {
        int sound;      // -1: not stored
        int vibrate;
        const char* soundShows;
        const char* vibrateShows;
    } cases[] = {{-1, -1, "on", "on"}, {1, 1, "on", "on"}, {0, 0, "off", "off"}, {2, 2, "off", "off"}, {1, 0, "on", "off"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sound << " " << c.vibrate);
        PlayerPrefs::DeleteAll();
        if (c.sound >= 0) PlayerPrefs::SetInt("isOpenSound", c.sound);
        if (c.vibrate >= 0) PlayerPrefs::SetInt("isVibrate", c.vibrate);
        Relaunch();
        EXPECT_FALSE(settings().settingPanelObject->activeSelf());
        EXPECT_EQ(Showing(settings().soundImage), c.soundShows);
        EXPECT_EQ(Showing(settings().vibrateImage), c.vibrateShows);
        EXPECT_EQ(PhonePluginHelper::instance().isVibrate, std::string(c.vibrateShows) == "on");
    }
}

TEST_F(SettingsTest, TheSettingsButtonPopsTheDialogInOverThePlayArea) {
    Launch();
    OpenSettings();
    const float popped = settings().settingTweenPanel->localScale().x;
    EXPECT_LT(popped, 0.95f);                              // from 0.8 of its size...
    RunFor(0.5f);
    EXPECT_NEAR(settings().settingTweenPanel->localScale().x, 1.f, 1e-3f);   // ...springing back in 0.5 s
    std::vector<RaycastResult> hits;
    EventSystem::current()->RaycastAll({270.f, 60.f}, hits);   // the backdrop, below the dialog
    ASSERT_FALSE(hits.empty());
    EXPECT_TRUE(hits.front().gameObject->transform()->IsChildOf(settings().settingPanelObject->transform()));
    Click("settingPanel/tweenPanel/closeBtn");
    EXPECT_FALSE(settings().settingPanelObject->activeSelf());
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(SettingsTest, SoundSwitchedOffClicksOnceMoreStaysOffAcrossRunsAndSilencesSounds) {
    Launch();
    OpenSettings();
    Click("settingPanel/tweenPanel/soundBtn");
    EXPECT_EQ(Clicks(), 1) << "turning sound off still clicks";
    EXPECT_EQ(Showing(settings().soundImage), "off");
    Click("settingPanel/tweenPanel/soundBtn");
    EXPECT_EQ(Clicks(), 1) << "turning it on does not";
    EXPECT_EQ(Showing(settings().soundImage), "on");
    Click("settingPanel/tweenPanel/soundBtn");
    EXPECT_EQ(PlayerPrefs::GetInt("isOpenSound", 1), 0);

    Relaunch();
    EXPECT_FALSE(SoundManager::instance()->isOpenSound);
    EXPECT_EQ(Showing(settings().soundImage), "off");
    Click("interfacePanel/topBtn");                        // the start button clicks, if sound were on
    RunFor(0.6f);
    Land(1, true);
    Land(2, false);
    Step();
    EXPECT_TRUE(played.empty());
    EXPECT_TRUE(Playing().empty());
}

TEST_F(SettingsTest, VibrationSwitchedOffStaysOffAcrossRunsAndNoVibrationReachesThePlugin) {
    Launch();
    OpenSettings();
    Click("settingPanel/tweenPanel/vibrateBtn");
    EXPECT_EQ(Showing(settings().vibrateImage), "off");
    EXPECT_FALSE(PhonePluginHelper::instance().isVibrate);
    EXPECT_EQ(PlayerPrefs::GetInt("isVibrate", 1), 0);
    EXPECT_EQ(Clicks(), 1);
    EXPECT_TRUE(vibrations.empty()) << "the switch itself does not vibrate";

    Relaunch();
    EXPECT_EQ(Showing(settings().vibrateImage), "off");
    Begin();
    Land(1, true);                                         // a landing vibrates when allowed
    game->OnCheckNextPanel();                              // so does a miss
    EXPECT_EQ(PluginCalls("OnVibrator"), 0);
    PhonePluginHelper::instance().OnPurchase("插屏 - 过关", 1, 0.0);
    EXPECT_EQ(PluginCalls("OnPurchase"), 1);                // reports still reach the plug-in
}

}  // namespace
