/*
 * Listens to the desktop plug-in's call event to see what the helper sends to the phone side. The
 * fixture redirects persistent data to a temporary folder and copies each call into a list, which
 * the tests then read by index, so the order of calls is part of what they check. The last test
 * installs a runtime whose method calls throw and counts logged warnings instead.
 */
#include "game/services/PhonePluginHelper.h"
#include "platform/android/DesktopPhonePlugin.h"
#include "platform/android/JavaPlayer.h"
#include "platform/core/Application.h"
#include "tests/support/EngineTest.h"

#include <filesystem>

#include <unistd.h>

using namespace Engine;
using Game::PhonePluginHelper;

namespace {

// What reached the plug-in: method name and argument values.
struct Seen {
    std::string method;
    // Owned copies: the event passes a view and a span, which need not outlive the call.
    std::vector<JavaValue> args;
};

class PhonePluginHelperTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_Saved = Application::persistentDataPath();
        // The process id keeps test programs running side by side out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("bh-plugin-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        Application::SetPersistentDataPath(dir.string());
        DesktopPhonePlugin::onCall().Subscribe(m_Watch);
    }
    void TearDown() override {
        // The handler captures this fixture, so it has to leave the event before the fixture is
        // destroyed.
        DesktopPhonePlugin::onCall().Unsubscribe(m_Watch);
        // Drops the runtime a test installed; otherwise the throwing one would stay for the next
        // test.
        JavaRuntime::Install(nullptr);
        Application::SetPersistentDataPath(m_Saved);
        std::filesystem::remove_all(dir);
        EngineTest::TearDown();
    }

    std::vector<Seen> seen;
    std::filesystem::path dir;

private:
    std::string m_Saved;
    Event<std::string_view, bool, std::span<const JavaValue>>::Handler m_Watch{
        [this](std::string_view m, bool, std::span<const JavaValue> a) { seen.push_back({std::string(m), {a.begin(), a.end()}}); }};
};

TEST_F(PhonePluginHelperTest, HandlesAreMadeOnceAndCallsCarryTheirArgumentsInOrder) {
    PhonePluginHelper helper;
    helper.OnVibrate(3, -1, 0);
    helper.OnPurchase("插屏 - 过关", 1, 0);
    helper.ToMarket();
    helper.SetLevel(7);
    helper.OnEvent(7);

    // Five helper calls and six entries: the first call also looks up the plug-in instance.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].method, "getPhoneCommonFunction");   // once per run, however many calls follow
    EXPECT_EQ(seen[1].method, "OnVibrator");
    ASSERT_EQ(seen[1].args.size(), 3u);                    // iosFeedType is not sent
    EXPECT_EQ(std::get<int32_t>(seen[1].args[0]), 3);
    EXPECT_EQ(std::get<int32_t>(seen[1].args[1]), -1);
    EXPECT_EQ(std::get<std::shared_ptr<JavaInstance>>(seen[1].args[2])->className(), JavaPlayer::activityClassName);
    EXPECT_EQ(seen[2].method, "OnPurchase");
    EXPECT_EQ(std::get<std::string>(seen[2].args[0]), "插屏 - 过关");
    // std::get throws if the value is held as another type, so this also checks that the price
    // travels as a double.
    EXPECT_EQ(std::get<double>(seen[2].args[2]), 0.0);
    EXPECT_EQ(seen[3].method, "ToGooglePlay");
    EXPECT_EQ(std::get<std::string>(seen[3].args[0]), Application::identifier());
    EXPECT_EQ(seen[4].method, "SetLevel");
    EXPECT_EQ(seen[5].method, "OnLevelComplete");
}

TEST_F(PhonePluginHelperTest, VibrationSwitchedOffSendsNothingButReportsStillGo) {
    PhonePluginHelper helper;
    helper.isVibrate = false;
    helper.OnVibrate(5, -1, 0);
    EXPECT_TRUE(seen.empty());                             // not even the instance lookup
    helper.OnPurchase("激励开启 -x", 1, 0);
    // The lookup waits for the first call that is really sent: entry 0 is the lookup, entry 1 the
    // purchase.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].method, "OnPurchase");
}

// A phone whose app ships without the plug-in: nothing but the player class.
class NoPluginRuntime final : public JavaRuntime {
public:
    bool HasClass(std::string_view name) override { return name == JavaPlayer::className; }
    JavaValue GetStatic(std::string_view, std::string_view) override { return {}; }
    void SetStatic(std::string_view, std::string_view, JavaValue) override {}
    // Throws for any static call, so even the instance lookup fails; the message names class and
    // method.
    JavaValue CallStatic(std::string_view c, std::string_view m, std::span<const JavaValue>) override {
        throw JavaException(std::string(c) + "." + std::string(m));
    }
    JavaValue Call(JavaInstance&, std::string_view m, std::span<const JavaValue>) override { throw JavaException(std::string(m)); }
};

TEST_F(PhonePluginHelperTest, AMissingPluginCostsOneWarningAndNothingElse) {
    JavaRuntime::Install(std::make_unique<NoPluginRuntime>());
    PhonePluginHelper helper;
    EXPECT_NO_THROW(helper.OnVibrate(3, -1, 0));
    EXPECT_NO_THROW(helper.OnPurchase("x", 1, 0));
    EXPECT_NO_THROW(helper.MissionBegin("m"));
    int warnings = 0;
    for (const auto& l : logs) warnings += l.type == LogType::Warning;
    // Three different methods fail, yet the warning comes once for the helper and not once per
    // call.
    EXPECT_EQ(warnings, 1);
}

}  // namespace
