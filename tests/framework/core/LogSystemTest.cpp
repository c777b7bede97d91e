/*
 * Checks LogSystem against real files in the fixture's temporary folder: what Init, SetPath, Log
 * and Clear do to the path, the formatter and the file, and how engine messages are copied once
 * SetReceivedLog is on. Direct logging and copying treat trouble differently: Log lets an I/O
 * error reach its caller, whereas a failed copy is only reported, because the engine's log must go
 * on. The fixture restores the static state after each test, so each one sets its own path.
 */
#include "tests/framework/core/LogFileFixture.h"

#include "framework/core/Value.h"
#include "tests/support/AllocationCounter.h"

#include <unistd.h>

using Framework::LogSystem;
using Testing::LogFileTest;

namespace {
class LogSystemTest : public LogFileTest {};
}  // namespace

// Clear empties the file but keeps the path, so "z" becomes the first line again.
TEST_F(LogSystemTest, InitMakesTheFoldersAndEachLogAppendsOneLine) {
    const std::string file = LogPath("Log/a/b/game.log");
    LogSystem::Init(file);
    EXPECT_TRUE(std::filesystem::is_directory(root / "Log/a/b"));
    EXPECT_EQ(LogSystem::path(), file);

    LogSystem::Log("x");
    LogSystem::Log(std::string("y"));
    EXPECT_EQ(Read(file), "x\ny\n");
    LogSystem::Clear();
    EXPECT_EQ(Read(file), "");
    LogSystem::Log("z");
    EXPECT_EQ(Read(file), "z\n");
}

// A line break is added to every message, even one that already ends in a break, which then leaves
// an empty line behind it.
TEST_F(LogSystemTest, MessagesWithoutFormatterWriteTheirTextForm) {
    struct Case { std::any message; std::string line; };
    const Case cases[] = {
        {std::any(), ""},   // a null message: an empty line
        {42, "42"},
        {1.5, "1.5"},
        {true, "true"},
        {std::string_view("view"), "view"},
        {Framework::Value(int64_t{5}), "5"},
        {"==========Game Exit==========\n", "==========Game Exit==========\n"},   // then an empty line
    };
    const std::string file = LogPath("Log/game.log");
    LogSystem::Init(file);
    std::string expected;
    for (const auto& c : cases) {
        LogSystem::Log(c.message);
        expected += c.line + "\n";
    }
    EXPECT_EQ(Read(file), expected);
}

// Init replaces the formatter together with the path. The second call passes none, so 43 is
// written plainly and not as "[43]", and the first file is left as it was.
TEST_F(LogSystemTest, FormatterShapesEveryMessageAndTheLastInitWins) {
    const std::string first = LogPath("first.log"), second = LogPath("Log/second.log");
    LogSystem::Init(first, [](const std::any& m) { return "[" + std::to_string(std::any_cast<int>(m)) + "]"; });
    LogSystem::Log(42);
    LogSystem::Init(second);
    LogSystem::Log(43);
    EXPECT_EQ(Read(first), "[42]\n");
    EXPECT_EQ(Read(second), "43\n");
}

TEST_F(LogSystemTest, MisuseIsReportedOrThrownAndChangesNothing) {
    // Without a path the message is dropped and an error logged, while Clear in the same state
    // throws.
    LogSystem::Log("lost");
    EXPECT_TRUE(Logged(std::string(LogSystem::LOG_NULL), Engine::LogType::Error));
    EXPECT_THROW(LogSystem::Clear(), std::invalid_argument);

    const std::string file = LogPath("kept.log");
    LogSystem::Init(file, [](const std::any&) { return std::string("formatted"); });
    // A path without a folder part is refused before anything is changed, so both the old path and
    // the old formatter remain in force.
    EXPECT_THROW(LogSystem::Init("no-folder.log"), std::out_of_range);
    EXPECT_EQ(LogSystem::path(), file);
    LogSystem::Log("x");
    EXPECT_EQ(Read(file), "formatted\n");   // the formatter stayed too

    // SetPath accepts the folder without complaint; the failure appears only when Log tries to
    // write.
    LogSystem::SetPath(root.string());      // a folder: the I/O error reaches the caller
    EXPECT_THROW(LogSystem::Log("x"), std::system_error);
    LogSystem::SetPath(file);
    // SetPath, unlike Init, leaves the formatter alone, so this line is shaped by the one given at
    // the start.
    LogSystem::Log("y");
    EXPECT_EQ(Read(file), "formatted\nformatted\n");
}

TEST_F(LogSystemTest, ReceivedLogCopiesEngineMessagesOnce) {
    const std::string file = LogPath("Log/engine.log");
    LogSystem::Init(file);
    LogSystem::SetReceivedLog(true);
    // Switching on twice must not subscribe twice, or each message below would appear in the file
    // two times.
    LogSystem::SetReceivedLog(true);
    EXPECT_TRUE(LogSystem::receivedLog());

    Engine::Debug::LogWarning("w");
    Engine::Debug::LogError("e");
    Engine::Debug::LogAssertion("a");
    Engine::Debug::Log("l");
    Engine::Debug::LogException("x");
    LogSystem::SetReceivedLog(false);
    Engine::Debug::LogWarning("not copied");
    EXPECT_EQ(Read(file), "[Warning] w\n[Error] e\n[Assert] a\n[Log] l\n[Exception] x\n");
}

// A copied message is formatted into a kept line and appended as it is: once the line (and the
// engine's own texts) have grown to a message's length, copying one allocates nothing.
TEST_F(LogSystemTest, CopyingEngineMessagesAllocatesNothingOnceWarm) {
    const std::string file = LogPath("Log/engine.log");
    LogSystem::Init(file);
    LogSystem::SetReceivedLog(true);
    SetLogCapture(false);   // the fixture's own copies would count
    const std::string message(200, 'm');
    // The warm-up message, which lets the kept buffers grow before counting begins.
    Engine::Debug::Log(message);
    size_t allocations = 0;
    {
        const Testing::AllocationCounter counting;
        for (int i = 0; i < 3; ++i) Engine::Debug::LogWarning(message);
        // Taken while the counter is alive and before logging settings change, so the three
        // warnings are all it covers.
        allocations = counting.count();
    }
    LogSystem::SetReceivedLog(false);
    SetLogCapture(true);
    EXPECT_EQ(allocations, 0u);
    const std::string warning = "[Warning] " + message + "\n";
    EXPECT_EQ(Read(file), "[Log] " + message + "\n" + warning + warning + warning);
}

// The report is an engine message too, and copying is still on. It must not be copied again, or
// one warning would set off an endless chain; two warnings give two reports.
TEST_F(LogSystemTest, LogNullReportDoesNotComeBackWhileCopying) {
    LogSystem::SetReceivedLog(true);   // no path: every copy ends in the LOG_NULL report
    Engine::Debug::LogWarning("w1");
    Engine::Debug::LogWarning("w2");
    EXPECT_EQ(CountLogged(std::string(LogSystem::LOG_NULL)), 2);
}

TEST_F(LogSystemTest, UnwritableFileNeverBreaksTheEngineLogAndIsReportedOnce) {
    const std::string file = LogPath("engine.log");
    LogSystem::SetPath(root.string());   // a folder
    LogSystem::SetReceivedLog(true);
    // The same write error that Log throws must not escape here, as the caller is any code that
    // logs through the engine.
    EXPECT_NO_THROW(Engine::Debug::LogWarning("w1"));
    EXPECT_NO_THROW(Engine::Debug::LogWarning("w2"));
    int reports = 0;
    // The prefix test counts as 1 or 0, so the sum is the number of reports among the captured
    // messages. w1 and w2 both fail, but only the first is reported.
    for (const auto& line : logs) reports += line.message.starts_with("LogSystem: can't copy the engine log into ");
    EXPECT_EQ(reports, 1);

    LogSystem::SetPath(file);
    // This copy succeeds and thereby arms the report again, so the failure of w4 adds a second one
    // to the total.
    Engine::Debug::LogWarning("w3");
    LogSystem::SetPath(root.string());
    Engine::Debug::LogWarning("w4");   // failing again after a success: reported again
    reports = 0;
    for (const auto& line : logs) reports += line.message.starts_with("LogSystem: can't copy the engine log into ");
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(Read(file), "[Warning] w3\n");
}
