/*
 * Calls the phone plugin and the player activity through the Java bridge and checks what comes
 * back, what throws and what is recorded. The fixture points the persistent data path at an empty
 * folder, the tests make calls, and `Lines` flushes the call log and parses the recorded file, one
 * JSON value per line. Fetching the plugin instance is itself a recorded call, so expected line
 * counts and indices include it, while reading the current activity adds no line. Tests that
 * change the data path rely on `TearDown` to put the old one back.
 */
#include "platform/core/CallLog.h"
#include "platform/android/AndroidJavaClass.h"
#include "platform/android/DesktopPhonePlugin.h"
#include "platform/android/JavaPlayer.h"
#include "platform/core/Application.h"
#include "platform/system/Handheld.h"
#include "tests/support/EngineTest.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

class JavaBridgeTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_Saved = Application::persistentDataPath();
        // Process id plus test name keeps test processes running side by side from writing into
        // one another's folder.
        dir = fs::temp_directory_path() / ("bh-android-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        Application::SetPersistentDataPath(dir.string());
    }
    void TearDown() override {
        Application::SetPersistentDataPath(m_Saved);
        fs::remove_all(dir);
        EngineTest::TearDown();
    }
    // Gives an empty vector when the file doesn't exist, because the first `getline` fails. A line
    // that isn't valid JSON makes `parse` throw, which fails the test.
    std::vector<nlohmann::json> Lines(const fs::path& folder) const {
        std::vector<nlohmann::json> lines;
        CallLog::FlushAll();   // written by the log's own thread
        std::ifstream in(folder / DesktopPhonePlugin::fileName);
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    // Goes through the static getter on every call, so each use of this helper adds one line to
    // the record.
    static AndroidJavaObject Plugin() {
        return AndroidJavaClass(DesktopPhonePlugin::className()).CallStatic<AndroidJavaObject>(DesktopPhonePlugin::instanceGetter);
    }
    static AndroidJavaObject Activity() {
        return AndroidJavaClass(std::string(JavaPlayer::className)).GetStatic<AndroidJavaObject>(JavaPlayer::currentActivityField);
    }

    fs::path dir;

private:
    std::string m_Saved;
};

TEST_F(JavaBridgeTest, PlayerClassHandsOutTheOneCurrentActivity) {
    AndroidJavaObject a = Activity();
    AndroidJavaObject b = Activity();
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.className(), JavaPlayer::activityClassName);
    EXPECT_EQ(a.Call<std::string>("getPackageName"), Application::identifier());
}

TEST_F(JavaBridgeTest, MissingMembersAndWrongArgumentKindsThrowLikeJava) {
    AndroidJavaObject plugin = Plugin();
    AndroidJavaObject activity = Activity();
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    // Each row breaks one rule. Method names must match exactly ("OnVibrate" against
    // "OnVibrator"), and numbers are not converted: 3.0 is refused for an int and 0 for a double.
    const Case cases[] = {
        {"unknown class", [] { AndroidJavaClass("com.example.Missing"); }},
        {"unknown static field", [] { AndroidJavaClass(std::string(JavaPlayer::className)).GetStatic<AndroidJavaObject>("nope"); }},
        {"unknown static method", [] { AndroidJavaClass(DesktopPhonePlugin::className()).CallStatic("nope"); }},
        {"unknown instance method", [&] { plugin.Call("OnVibrate", 3, -1, activity); }},
        {"double where int is declared", [&] { plugin.Call("OnVibrator", 3.0, -1, activity); }},
        {"missing argument", [&] { plugin.Call("OnVibrator", 3, -1); }},
        {"int where double is declared", [&] { plugin.Call("OnPurchase", "x", 1, 0); }},
        {"result of another kind", [&] { (void)activity.Call<int32_t>("getPackageName"); }},
        {"call on null", [] { AndroidJavaObject().Call("OnUse", "x", 1); }},
    };
    for (const Case& c : cases) EXPECT_THROW(c.call(), JavaException) << c.what;
}

// Six lines are expected: the getter twice (indices 0 and 1), then the four instance calls at
// indices 2 to 5.
TEST_F(JavaBridgeTest, EveryPluginCallIsOneJsonLineInOrder) {
    AndroidJavaObject plugin = Plugin();
    AndroidJavaObject activity = Activity();
    EXPECT_EQ(plugin, Plugin());   // one instance per run
    plugin.Call("OnVibrator", 3, -1, activity);
    plugin.Call("OnPurchase", std::string("插屏 - 过关"), 1, 0.0);
    plugin.Call("OnInitCommonFunction", "app", "默认", activity);
    plugin.Call("SetLevel", 12, nullptr);

    const auto lines = Lines(dir);
    // Must stop the test on a mismatch, since the indexing below would otherwise read past the
    // end.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0]["method"], "getPhoneCommonFunction");
    EXPECT_TRUE(lines[0]["static"].get<bool>());
    EXPECT_EQ(lines[2]["method"], "OnVibrator");
    EXPECT_FALSE(lines[2]["static"].get<bool>());
    EXPECT_EQ(lines[2]["class"], DesktopPhonePlugin::className());
    EXPECT_EQ(lines[2]["args"], nlohmann::json::parse(R"([3, -1, {"class": "org.bridgeherd.player.EngineActivity"}])"));
    EXPECT_EQ(lines[3]["args"], nlohmann::json::parse(R"(["插屏 - 过关", 1, 0.0])"));
    // The comparison above can't catch a lost decimal point, because the JSON library treats 0 and
    // 0.0 as equal; the type needs its own check.
    EXPECT_TRUE(lines[3]["args"][2].is_number_float());
    EXPECT_EQ(lines[4]["args"][1], "默认");
    EXPECT_TRUE(lines[5]["args"][1].is_null());
}

TEST_F(JavaBridgeTest, VibratorGivesAShortCueScaledByTime) {
    AndroidJavaObject plugin = Plugin();
    // The counter may already be above zero, so the test compares the difference.
    const int before = Handheld::vibrationsRequested();
    plugin.Call("OnVibrator", 3, -1, Activity());
    plugin.Call("OnVibrator", 5, -1, Activity());
    EXPECT_EQ(Handheld::vibrationsRequested(), before + 2);
    EXPECT_TRUE(Logged("Handheld.Vibrate: 30 ms (no vibration motor on this device)"));
    EXPECT_TRUE(Logged("Handheld.Vibrate: 50 ms (no vibration motor on this device)"));
    // The cue lasts ten milliseconds per unit (3 gives 30, 5 gives 50), but 0 still gives 10, and
    // 1000 gives 1000 instead of 10000.
    EXPECT_EQ(DesktopPhonePlugin::VibrationMilliseconds(0), 10);
    EXPECT_EQ(DesktopPhonePlugin::VibrationMilliseconds(1000), 1000);
}

// The getter is recorded in the first folder and "MissionBegin" in the second. The last two calls
// can't be written anywhere, yet observers still see them and only one error is logged for both.
TEST_F(JavaBridgeTest, RecordingFollowsTheDataFolderAndSurvivesAnUnwritableOne) {
    std::vector<std::string> observed;
    Event<std::string_view, bool, std::span<const JavaValue>>::Handler watch(
        [&](std::string_view m, bool, std::span<const JavaValue>) { observed.emplace_back(m); });
    // Subscribed before `Plugin()` so that the getter call is observed too.
    DesktopPhonePlugin::onCall().Subscribe(watch);

    AndroidJavaObject plugin = Plugin();
    const fs::path second = dir / "second";
    fs::create_directories(second);
    Application::SetPersistentDataPath(second.string());
    plugin.Call("MissionBegin", "m1");

    fs::create_directories(dir / "blocked");
    std::ofstream(dir / "blocked" / "file") << "x";
    Application::SetPersistentDataPath((dir / "blocked" / "file").string());            // a file, not a folder
    plugin.Call("MissionComplete", "m1");
    plugin.Call("MissionComplete", "m2");
    // Ends the watch while `observed`, which the handler captures by reference, still exists.
    DesktopPhonePlugin::onCall().Unsubscribe(watch);

    EXPECT_EQ(Lines(dir).size(), 1u);
    ASSERT_EQ(Lines(second).size(), 1u);
    EXPECT_EQ(Lines(second)[0]["method"], "MissionBegin");
    EXPECT_EQ(observed, (std::vector<std::string>{"getPhoneCommonFunction", "MissionBegin", "MissionComplete", "MissionComplete"}));
    int errors = 0;
    for (const auto& l : logs) errors += l.type == LogType::Error;
    EXPECT_EQ(errors, 1);
}

// On POSIX systems a file deleted while open still accepts writes, which then vanish. One line in
// the new folder shows that recording moved to a new file; the getter and "MissionBegin" went with
// the old one.
TEST_F(JavaBridgeTest, RecordingStartsAFreshFileWhenTheDataFolderIsClearedAndMadeAgain) {
    AndroidJavaObject plugin = Plugin();
    plugin.Call("MissionBegin", "m1");
    CallLog::FlushAll();   // the line is on disk before the folder goes
    fs::remove_all(dir);
    fs::create_directories(dir);
    plugin.Call("MissionComplete", "m1");
    const auto lines = Lines(dir);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["method"], "MissionComplete");
}

}  // namespace
