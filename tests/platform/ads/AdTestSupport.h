// A headless world for the desktop ad network: its own persistent data folder (settings file and
// call log), an event system for presses, and a listener that writes down every callback it gets,
// with whether each came on a thread other than the test's.
#pragma once

#include "platform/core/CallLog.h"
#include "platform/ads/AdScreen.h"
#include "platform/ads/AdSdk.h"
#include "platform/ads/DesktopAdNetwork.h"
#include "platform/core/Application.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "tests/support/EngineTest.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace Testing {

// Turns each callback into one short string, so that a test can compare a whole sequence at once.
// A prefix gives the kind (rv, is or bn), then come the event and the placement, and for a failed
// load its code and message: "isLoadFail p 9 offline".
class RecordingAdListener : public Engine::IAdInitListener,
                            public Engine::IRewardedVideoListener,
                            public Engine::IInterstitialListener,
                            public Engine::IBannerListener {
public:
    // Pass the id of the thread that runs the test; callbacks are compared with it as they arrive.
    explicit RecordingAdListener(std::thread::id mainThread) : m_Main(mainThread) {}

    // Returns a copy made under the lock, because the network's thread may add an event while the
    // test compares.
    std::vector<std::string> events() const {
        std::lock_guard lock(m_Lock);
        return m_Events;
    }
    // Forgets the events but not the thread check: a callback that once came on the test's thread
    // still counts.
    void Clear() {
        std::lock_guard lock(m_Lock);
        m_Events.clear();
    }
    // Also true while nothing has been called yet, so check the events along with it.
    bool allOffMainThread() const { return m_AllOff; }

    void initSuccess() override { Add("initSuccess"); }
    void initFail(const std::string& m) override { Add("initFail " + m); }

    void onRewardedVideoAdLoaded(const std::string& p) override { Add("rvLoaded " + p); }
    void onRewardedVideoAdLoadFail(const std::string& p, const std::string& c, const std::string& m) override { Add("rvLoadFail " + p + " " + c + " " + m); }
    void onRewardedVideoAdPlayStart(const std::string& p) override { Add("rvStart " + p); }
    void onRewardedVideoAdPlayEnd(const std::string& p) override { Add("rvEnd " + p); }
    // Only the code is kept here; the message is dropped, unlike in the load failures.
    void onRewardedVideoAdPlayFail(const std::string& p, const std::string& c, const std::string&) override { Add("rvPlayFail " + p + " " + c); }
    // The flag becomes a word, as in "rvClosed rv unrewarded".
    void onRewardedVideoAdPlayClosed(const std::string& p, bool r) override { Add("rvClosed " + p + (r ? " rewarded" : " unrewarded")); }
    void onRewardedVideoAdPlayClicked(const std::string& p) override { Add("rvClick " + p); }
    void onReward(const std::string& p) override { Add("rvReward " + p); }

    void onInterstitialAdLoad(const std::string& p) override { Add("isLoaded " + p); }
    void onInterstitialAdLoadFail(const std::string& p, const std::string& c, const std::string& m) override { Add("isLoadFail " + p + " " + c + " " + m); }
    void onInterstitialAdClick(const std::string& p) override { Add("isClick " + p); }
    void onInterstitialAdClose(const std::string& p) override { Add("isClose " + p); }
    void onInterstitialAdShow(const std::string& p) override { Add("isShow " + p); }
    void onInterstitialAdStartPlayingVideo(const std::string& p) override { Add("isVideoStart " + p); }
    void onInterstitialAdEndPlayingVideo(const std::string& p) override { Add("isVideoEnd " + p); }
    void onInterstitialAdFailedToPlayVideo(const std::string& p, const std::string&, const std::string&) override { Add("isPlayFail " + p); }
    void onInterstitialAdFailedToShow(const std::string& p) override { Add("isShowFail " + p); }

    void onAdLoad(const std::string& p) override { Add("bnLoaded " + p); }
    void onAdLoadFail(const std::string& p, const std::string& c, const std::string& m) override { Add("bnLoadFail " + p + " " + c + " " + m); }
    void onAdImpress(const std::string& p) override { Add("bnImpress " + p); }
    void onAdClick(const std::string& p) override { Add("bnClick " + p); }
    void onAdAutoRefresh(const std::string& p) override { Add("bnRefresh " + p); }
    void onAdAutoRefreshFail(const std::string& p, const std::string& c, const std::string&) override { Add("bnRefreshFail " + p + " " + c); }
    void onAdClose(const std::string& p) override { Add("bnClose " + p); }

private:
    // Each callback passes through here, so the lock and the thread check cover them all.
    void Add(std::string e) {
        std::lock_guard lock(m_Lock);
        // Goes from true to false and never back, so one callback on the wrong thread is enough to
        // fail the check.
        if (std::this_thread::get_id() == m_Main) m_AllOff = false;
        m_Events.push_back(std::move(e));
    }
    // Mutable so that the const events() can lock it.
    mutable std::mutex m_Lock;
    std::vector<std::string> m_Events;
    std::thread::id m_Main;
    bool m_AllOff = true;
};

class AdWorld : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_SavedData = Engine::Application::persistentDataPath();
        std::random_device rd;
        // Two random numbers make it unlikely that test programs running at once share a folder.
        data = std::filesystem::temp_directory_path() / ("bh-ads-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(data);
        Engine::Application::SetPersistentDataPath(data.string());
        NewWorld();
    }

    // An empty world with an event system; the network forgets everything with the old one.
    void ResetWorld() {
        // The data folder stays, so settings written earlier still apply after a reset unless a
        // test writes new ones.
        Engine::FrameLoop::Reset();
        NewWorld();
    }
    void TearDown() override {
        host.reset();   // the world, and with it the network's state
        Engine::Application::SetPersistentDataPath(m_SavedData);
        std::error_code ec;
        // With an error code the removal doesn't throw, so a file that can't be deleted doesn't
        // fail the test.
        std::filesystem::remove_all(data, ec);
        EngineTest::TearDown();
    }

    // Replaces the whole file; the temporary stream closes it at the end of the statement. Call
    // this before Start(), which is when the tests expect the settings to take effect.
    void WriteSettings(const std::string& json) const { std::ofstream(data / "ad-network.json") << json; }

    // Init with the recording listener on every kind.
    void Start() {
        Engine::AdSdk::Init("app", "key", listener);
        Engine::AdSdk::SetRewardedVideoListener(listener);
        Engine::AdSdk::SetInterstitialListener(listener);
        Engine::AdSdk::SetBannerListener(listener);
    }
    // Casting a reference throws std::bad_cast if another network is installed, rather than giving
    // null.
    static Engine::DesktopAdNetwork& network() { return dynamic_cast<Engine::DesktopAdNetwork&>(Engine::AdSdk::network()); }

    // A press and release at a screen point (pixels from the bottom-left), then the frame that clicks.
    void TapAt(Engine::Vector2 pixels) {
        host->Tap(pixels);
        Step();
    }

    // Every call so far, members in the order written.
    std::vector<nlohmann::ordered_json> CallLog() const {
        // The ordered variant keeps members as they stand in the file; plain nlohmann::json would
        // sort them by key.
        std::vector<nlohmann::ordered_json> lines;
        Engine::CallLog::FlushAll();   // written by the log's own thread
        std::ifstream in(data / "ad-calls.jsonl");
        // A line that isn't complete JSON throws here and fails the test.
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
        return lines;
    }

    std::filesystem::path data;
    // Replaced with each new world, so take it from here again after ResetWorld() and don't keep a
    // copy.
    std::shared_ptr<RecordingAdListener> listener;

private:
    void NewWorld() {
        Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        listener = std::make_shared<RecordingAdListener>(std::this_thread::get_id());
    }

    std::string m_SavedData;
};

}  // namespace Testing
