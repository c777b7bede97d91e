/*
 * Drives the debug pages through a headless host much as a user would: add a page by name, expand
 * the panel, click its tab, then look controls up by the exact text the last GUI pass drew. A
 * click spans two frames, and a changed label or list may need one more pass before it can be
 * found, which is why a Step precedes many checks. The console's per-type filter data is static
 * and outlives a page, so tests reset or restore it. With a fixed frame time, frame rates and
 * countdowns can be worked out from the number of frames stepped. The tests without a fixture
 * check counting and formatting helpers that need no host.
 */
#include "tests/framework/debug/DebugFixture.h"

#include "framework/debug/ConnectionFigures.h"
#include "framework/debug/DebugConsole.h"
#include "framework/debug/DebugStats.h"
#include "framework/debug/DebugTools.h"
#include "framework/debug/ProfilerUtils.h"
#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/profiler/ProfileFile.h"
#include "tests/support/AllocationCounter.h"

#include <filesystem>

using namespace Engine;
using namespace Framework;

namespace Testing {
namespace {

// Whether text has the shape of pattern: '#' stands for one or more characters (a number, a
// name), '?' for one optional character, anything else for itself.
bool Shaped(std::string_view text, std::string_view pattern) {
    // The text must run out together with the pattern, so a match covers the whole text and not
    // just its beginning.
    if (pattern.empty()) return text.empty();
    if (pattern[0] == '#') {
        // Tries the shortest run first and backtracks. For "16.0" against "#.#", k = 1 leaves
        // "6.0", which fails on the dot; k = 2 leaves ".0", which fits.
        for (size_t k = 1; k <= text.size(); ++k)
            if (Shaped(text.substr(k), pattern.substr(1))) return true;
        return false;
    }
    // Tries using the character first, then leaving it out, so "#.#?B" accepts both "1.5KB" and
    // "0.0B".
    if (pattern[0] == '?') return (!text.empty() && Shaped(text.substr(1), pattern.substr(1))) || Shaped(text, pattern.substr(1));
    return !text.empty() && text[0] == pattern[0] && Shaped(text.substr(1), pattern.substr(1));
}

// Opens the console page with zeroed counts and the Warning filter closed, whatever earlier tests
// in the process left behind.
class ConsoleTest : public DebugFixture {
protected:
    void SetUp() override {
        DebugFixture::SetUp();
        // The counts are static, and button labels such as "Warning (1)" contain them, so each
        // test has to start from zero.
        for (auto& data : DebugConsole::s_LogDataMap) data.count = 0;
        // One test opens this filter by clicking it; left open, it would show warnings that a
        // later run expects to be hidden.
        DebugConsole::DataOf(LogType::Warning).open = false;
        // The page has to be added before the panel is expanded, so that its tab is there to be
        // clicked.
        console = DebugSystem::Add<DebugConsole>("console");
        Expand();
        ASSERT_TRUE(Click("Console"));
    }
    DebugConsole* console = nullptr;
};

TEST_F(ConsoleTest, KeepsTheLastMaxLineEntries) {
    for (int i = 1; i <= 101; ++i) Debug::Log("line " + std::to_string(i));
    const auto entries = console->entries();
    ASSERT_EQ(entries.size(), 100u);
    // An entry is the type in brackets, the message, a newline and then the stack trace; with no
    // trace, the newline ends it.
    EXPECT_EQ(entries.front().content, "[Log] line 2\n");
    EXPECT_EQ(entries.back().content, "[Log] line 101\n");
    console->maxLine = 10;                       // lowering it shrinks nothing at once
    // At the limit, a new line pushes out one old entry, so a list of 100 stays at 100 even though
    // maxLine is now 10.
    Debug::Log("one more");
    EXPECT_EQ(console->entries().size(), 100u);
}

TEST_F(ConsoleTest, WarningIsCountedButHiddenUntilItsFilterOpens) {
    Debug::Write(LogType::Warning, "w", "s");
    Debug::Log("plain");
    // entries() returns hidden types too; the filter decides only what the page draws.
    EXPECT_EQ(console->entries().back().content, "[Log] plain\n");
    EXPECT_EQ(console->entries().front().content, "[Warning] w\ns");
    Step(2);                                     // one pass counts, the next shows the count
    EXPECT_TRUE(Shown("Warning (1)"));
    EXPECT_TRUE(Shown("Log (1)"));
    EXPECT_TRUE(Shown("Assert (0)"));
    EXPECT_TRUE(Shown("[Log] plain\n"));
    EXPECT_FALSE(Shown("[Warning] w\ns"));
    ASSERT_TRUE(Click("Warning (1)"));
    EXPECT_TRUE(Shown("[Warning] w\ns"));
    EXPECT_TRUE(DebugConsole::DataOf(LogType::Warning).open);
}

TEST_F(ConsoleTest, OkSubmitsTheInputLineAndClearEmptiesTheList) {
    std::vector<std::string> submitted;
    Delegate<void(const std::string&)> onSubmit([&](const std::string& text) { submitted.push_back(text); });
    console->onInputSubmit.Subscribe(onSubmit);
    // An empty line is submitted as well, which is why the expected list begins with "".
    ASSERT_TRUE(Click("OK"));                    // with an empty line
    console->inputText() = "help me";
    Step();
    ASSERT_TRUE(Click("OK"));
    EXPECT_EQ(submitted, (std::vector<std::string>{"", "help me"}));
    EXPECT_TRUE(console->inputText().empty());
    Debug::Log("to be cleared");
    Step();
    ASSERT_TRUE(Click("Clear"));
    EXPECT_TRUE(console->entries().empty());
    // The controls are those of the last pass, so another pass has to draw the emptied list before
    // the old line can be ruled out.
    Step();
    EXPECT_FALSE(Shown("[Log] to be cleared\n"));
}

TEST_F(ConsoleTest, ATypedLineReachesTheInput) {
    Step();
    const GUIControl* area = nullptr;
    // The empty input line has no text to search for, so it is found by its kind.
    for (const GUIControl& c : GUISystem::controls())
        if (c.kind == GUIControl::Kind::TextArea) area = &c;
    ASSERT_NE(area, nullptr);
    host->Press(area->center());
    Step();
    host->Release(area->center());
    Step();
    // The text is queued only after the press and release have put the focus on the area, and the
    // next frame delivers it.
    Input::QueueText("ping 1");
    Step();
    EXPECT_EQ(console->inputText(), "ping 1");
}

TEST_F(ConsoleTest, FullListFrameDrawsWithoutAllocating) {
    // 150 lines exceed the limit of 100, so the frames measured draw a full list.
    for (int i = 0; i < 150; ++i) Debug::Log("steady line " + std::to_string(i));
    // These frames let the drawing buffers reach their size before the counter starts.
    Step(3);
    AllocationCounter counter;
    Step(10);
    EXPECT_EQ(counter.count(), 0u);
}

// Portrait phone screens: the program's default and one of twice its size (u follows the height).
constexpr std::pair<int, int> kPhoneScreens[] = {{540, 960}, {1080, 1920}};

TEST_F(DebugFixture, OnAPhoneScreenEveryFilterButtonIsOnScreenAndToggles) {
    // Each filter is clicked once per screen size below, and the flags are static, so the whole
    // map is copied here and put back at the end.
    const auto before = DebugConsole::s_LogDataMap;
    for (const auto& [width, height] : kPhoneScreens) {
        // UseHost replaces the host, so the page is added and opened anew for each size.
        UseHost(1.f / 60.f, width, height);
        DebugSystem::Add<DebugConsole>("console");
        Expand();
        ASSERT_TRUE(Click("Console"));
        Debug::Log("a long line that no phone shows on one line of the console: " + std::string(120, 'x') + " and its end");
        Step(2);
        for (const GUIControl& c : GUISystem::controls())
            EXPECT_TRUE(OnScreen(c)) << width << "x" << height << ": " << c.text << " ends at " << c.max.x;
        for (DebugConsole::LogData& data : DebugConsole::s_LogDataMap) {
            const std::string name(LogTypeName(data.type));
            const GUIControl* button = nullptr;
            // The label ends in a count that varies, so the button is matched by the type name and
            // the opening bracket.
            for (const GUIControl& c : GUISystem::controls())
                if (c.kind == GUIControl::Kind::Button && c.text.starts_with(name + " (")) button = &c;
            ASSERT_NE(button, nullptr) << width << "x" << height << ": " << name;
            // Copied before the click, because data refers to the live entry that the click
            // changes.
            const bool open = data.open;
            ASSERT_TRUE(Click(button->text));
            EXPECT_EQ(data.open, !open) << width << "x" << height << ": " << name;
        }
    }
    DebugConsole::s_LogDataMap = before;
}

TEST_F(DebugFixture, OnAPhoneScreenStatsLinesWrapInsideIt) {
    for (const auto& [width, height] : kPhoneScreens) {
        UseHost(1.f / 60.f, width, height);
        auto* stats = DebugSystem::Add<DebugStats>("stats");
        Expand();
        ASSERT_TRUE(Click("Stats"));
        Step(2);
        int lines = 0;
        for (const GUIControl& c : GUISystem::controls()) {
            // Buttons such as the toggle and the tabs are skipped; each stats line is a text area
            // of its own.
            if (c.kind != GUIControl::Kind::TextArea) continue;
            ++lines;
            EXPECT_GE(c.min.x, 0.f) << c.text;
            EXPECT_LE(c.max.x, static_cast<float>(width)) << width << "x" << height << ": " << c.text;
        }
        // One for each of the page's lines, indexes 0 to 10.
        EXPECT_EQ(lines, 11);
        // Wrapping must not split a line into several controls: one control still carries the full
        // text.
        EXPECT_TRUE(Shown(stats->lines()[8])) << "shown by its whole text";
    }
}

TEST_F(DebugFixture, OnAPhoneScreenTheSavedPathIsShownWhole) {
    // Nested folders with long names make a path too wide for one row on either screen.
    const auto folder = std::filesystem::temp_directory_path() / ("bh_saved_" + std::to_string(::getpid())) / "a folder" / "deeper still";
    std::filesystem::create_directories(folder);
    for (const auto& [width, height] : kPhoneScreens) {
        UseHost(1.f / 60.f, width, height);
        Application::SetPersistentDataPath(folder.string());
        DebugSystem::Add<DebugTools>("tools");
        Expand();
        ASSERT_TRUE(Click("Tools"));
        ASSERT_TRUE(Click("Profiler"));
        // Eleven seconds also fall within the time the finished message stays up, about ten
        // seconds after recording ends.
        RunFor(11.f);                            // five seconds to start, five of recording
        const std::string path = ProfilerUtils::instance()->gameObject()->GetComponent<ProfilerUtils::InternalBehaviour>()->path();
        // The lookup needs the drawn text exactly, size tag included.
        const GUIControl* saved = GUISystem::FindControl("<size=50>保存完毕:" + path + "</size>");
        ASSERT_NE(saved, nullptr) << width << "x" << height;
        EXPECT_TRUE(OnScreen(*saved)) << width << "x" << height << ": ends at " << saved->max.x;
        // A single row of size 50 text would be well under 100 units high.
        EXPECT_GT(saved->max.y - saved->min.y, 2.f * 50.f) << "on more lines than one";
        EXPECT_EQ(saved->min.x, 0.f);
    }
    // Two steps up from "deeper still" lead to the folder named after the process, so the whole
    // tree goes.
    std::filesystem::remove_all(folder.parent_path().parent_path());
}

TEST(ConnectionFiguresTest, MeanPingTruncatesAndSumsAreZeroWithoutConnections) {
    // The helpers are templates that need only these three accessors, so a plain struct can stand
    // in for a real connection.
    struct Connection {
        int32_t p;
        int64_t in, out;
        int32_t ping() const { return p; }
        int64_t receiveBytes() const { return in; }
        int64_t sendBytes() const { return out; }
    };
    const std::vector<Connection> none;
    // With no connections, the mean must not divide by the count.
    EXPECT_EQ(Framework::detail::MeanPing(none), 0);
    EXPECT_EQ(Framework::detail::ReceivedBytes(none), 0);
    const std::vector<Connection> two{{10, 100, 7}, {21, 50, 3}};
    EXPECT_EQ(Framework::detail::MeanPing(two), 15);        // 31 / 2
    EXPECT_EQ(Framework::detail::ReceivedBytes(two), 150);
    EXPECT_EQ(Framework::detail::SentBytes(two), 10);
    // The helpers accept a range of pointers as well as one of values.
    std::vector<const Connection*> pointers{&two[0]};
    EXPECT_EQ(Framework::detail::MeanPing(pointers), 10);
}

TEST(DebugStatsUnitTest, UnitsStepBy1024) {
    // The unit is picked before rounding, so 1023.96 stays in bytes and prints as 1024.0B. PB is
    // the largest unit, so 3 × 1024^6 prints as 3072.0PB.
    const struct {
        double value;
        const char* expected;
    } cases[] = {{1536, "1.5KB"}, {512, "512.0B"}, {1073741824.0, "1.0GB"}, {0, "0.0B"},
                 {1023.96, "1024.0B"}, {1024.0 * 1024 * 1024 * 1024 * 1024 * 1024 * 3, "3072.0PB"}};
    for (const auto& c : cases) EXPECT_EQ(DebugStats::GetUnit(c.value, "f1"), c.expected) << c.value;
    EXPECT_EQ(DebugStats::GetUnit(1536, "f2"), "1.50KB");
}

TEST_F(DebugFixture, StatsSamplesTheFrameRateOnlyWhileOpen) {
    // At 1/60 s, 20 frames would land right on the 1/3 s period, where rounding decides; 0.017 s
    // keeps clear of that edge.
    UseHost(0.017f);
    auto* stats = DebugSystem::Add<DebugStats>("stats");
    EXPECT_FLOAT_EQ(stats->interval(), 0.33333334f);
    // 40 frames make 0.68 s, two full periods, so an open page would have sampled by now.
    Step(40);
    EXPECT_EQ(stats->fps(), 0);                  // closed: not sampled
    Expand();
    ASSERT_TRUE(Click("Stats"));                 // opened by the GUI pass, after this frame's updates
    // 20 frames of 0.017 s make 0.34 s ≥ 1/3: 20 / 0.34 = 58.8, truncated.
    Step(19);
    // 19 × 0.017 = 0.323 s, just short of the period.
    EXPECT_EQ(stats->fps(), 0);
    Step();
    EXPECT_EQ(stats->fps(), 58);
    // Game time: at twice the speed, 10 frames make the 0.34 s of the period (10 / 0.34 = 29.4).
    Time::SetTimeScale(2.f);
    // Each frame now counts 0.034 s: nine make 0.306 s, and the tenth reaches 0.34 s.
    Step(9);
    EXPECT_EQ(stats->fps(), 58);
    Step();
    EXPECT_EQ(stats->fps(), 29);
    // The time scale is global state, so it is put back.
    Time::SetTimeScale(1.f);
}

TEST_F(DebugFixture, StatsLinesWithoutConnections) {
    DebugSystem::Add<DebugStats>("stats");
    Expand();
    ASSERT_TRUE(Click("Stats"));
    auto* stats = static_cast<DebugStats*>(DebugSystem::Get("stats"));
    const auto& lines = stats->lines();
    EXPECT_EQ(lines[7], "PING:\t0ms\t(Receive:0.0B\tSend:0.0B)");
    EXPECT_TRUE(lines[0].starts_with("Device:\t"));
    // Figures that depend on the machine are checked by shape only.
    EXPECT_TRUE(Shaped(lines[2], "CPU:\t#(#.#Ghz)")) << lines[2];
    EXPECT_TRUE(Shaped(lines[4], "RAM:\t#.#?B (Used:#.#?B)")) << lines[4];
    EXPECT_TRUE(Shaped(lines[6], "FPS:\t# (Frames:#\tTime:#.#s)")) << lines[6];
    EXPECT_EQ(lines[10], "P_PATH:\t" + Application::persistentDataPath());
    EXPECT_EQ(lines[9], "S_PATH:\t" + Application::streamingAssetsPath());
    EXPECT_TRUE(Shown(lines[3]));                // drawn as text areas
    // Through a refresh of the lines (every 1/3 s): the GUI's draw buffers (malloc'd, counted) have
    // grown to their longest text by then.
    Step(40);
    AllocationCounter counter;
    Step(10);
    EXPECT_EQ(counter.count(), 0u);
}

TEST(ProfilerUtilsNameTest, RecordingNamesUseTheTwentyFourHourClock) {
    std::tm morning{};
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 mean December 2026.
    morning.tm_year = 126;
    morning.tm_mon = 11;
    morning.tm_mday = 25;
    morning.tm_hour = 9;
    morning.tm_min = 15;
    morning.tm_sec = 30;
    std::tm evening = morning;
    // On a twelve-hour clock both times would read 09:15:30 and the two recordings would share a
    // name.
    evening.tm_hour = 21;
    EXPECT_EQ(ProfilerUtils::RecordingPath("/p", morning), "/p/profiler_20261225091530.log");
    EXPECT_EQ(ProfilerUtils::RecordingPath("/p", evening), "/p/profiler_20261225211530.log");
}

TEST_F(DebugFixture, ToolsRecordTheProfilerWithCountdowns) {
    const auto folder = std::filesystem::temp_directory_path() / ("bh_tools_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    Application::SetPersistentDataPath(folder.string());
    DebugSystem::Add<DebugTools>("tools");
    Expand();
    ASSERT_TRUE(Click("Tools"));
    ASSERT_TRUE(Click("Profiler"));
    EXPECT_TRUE(Logged("按钮", LogType::Log));
    ASSERT_TRUE(ProfilerUtils::instance()->recording());
    Step();                                      // the recorder's first frame starts the countdown
    EXPECT_TRUE(Shown("<size=50><color=blue>5s后开始保存Profiler日志</color></size>"));
    ASSERT_TRUE(Click("Profiler"));              // a second click while recording does nothing
    auto* recorder = ProfilerUtils::instance()->gameObject()->GetComponent<ProfilerUtils::InternalBehaviour>();
    // A second recorder component would show that the repeated click had started another
    // recording.
    EXPECT_EQ(ProfilerUtils::instance()->gameObject()->GetComponents<ProfilerUtils::InternalBehaviour>().size(), 1u);
    RunFor(1.f);
    // m_DebugInfo holds the message without the size tag that is put around it when drawn. The few
    // frames stepped so far put the time just past one second, so 4 s remain.
    EXPECT_EQ(recorder->m_DebugInfo, "<color=blue>4s后开始保存Profiler日志</color>");
    RunFor(3.f);
    EXPECT_EQ(recorder->m_DebugInfo, "<color=blue>1s后开始保存Profiler日志</color>");
    EXPECT_FALSE(Profiler::enableBinaryLog());
    RunFor(1.f);                                 // 5.5 s: recording
    // Copied into a string, so the later checks do not depend on the recorder still being there.
    const std::string path = recorder->path();
    const std::string file = std::filesystem::path(path).filename().string();
    // '#' accepts any length, so comparing sizes pins the timestamp to 14 digits.
    EXPECT_TRUE(Shaped(file, "profiler_#.log") && file.size() == std::string("profiler_20261225211530.log").size()) << path;
    EXPECT_TRUE(Logged(path, LogType::Log));
    EXPECT_TRUE(Profiler::enabled());
    EXPECT_TRUE(Profiler::enableBinaryLog());
    EXPECT_EQ(recorder->m_DebugInfo, "<color=red>5s后结束保存Profiler日志</color>");
    RunFor(5.f);
    EXPECT_FALSE(Profiler::enableBinaryLog());
    EXPECT_TRUE(Profiler::enabled());            // the profiler itself stays on
    EXPECT_EQ(recorder->m_DebugInfo, "保存完毕:" + path);
    const ProfileRecording recording = ProfileFile::ReadFile(path);
    // The tolerance allows for a frame or two at the start and end of the recording.
    EXPECT_NEAR(static_cast<double>(recording.frames.size()), 300.0, 2.0);   // five seconds at 60 frames
    // Outlasts the ten seconds or so that the finished message stays up, after which the recorder
    // counts as done.
    RunFor(10.1f);
    EXPECT_FALSE(ProfilerUtils::instance()->recording());
    EXPECT_FALSE(Shown("<size=50>保存完毕:" + path + "</size>"));
    ASSERT_TRUE(Click("Profiler"));              // and a new one can start
    EXPECT_TRUE(ProfilerUtils::instance()->recording());
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace Testing
