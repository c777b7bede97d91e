// Eight threads log through the engine's channel at once while the log file copies it.
#include "tests/framework/core/LogFileFixture.h"

#include "platform/core/Format.h"

#include <atomic>
#include <set>
#include <thread>
#include <vector>

using Framework::LogSystem;

namespace {
constexpr int kThreads = 8;
constexpr int kLinesPerThread = 150;

// Every 16th line is long enough that a writer that does not append in one piece would tear it.
std::string Payload(int thread, int line) {
    const size_t size = line % 16 == 0 ? 20000 : 40 + line % 50;
    return std::string(size, static_cast<char>('a' + (thread * 7 + line) % 26));
}

class LogSystemStress : public Testing::LogFileTest {
protected:
    // Gives each thread its own copy of the body and its index, and returns only after all have
    // finished, so what follows sees every line written.
    template <class Body>
    void OnThreads(Body body) {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) threads.emplace_back(body, t);
        for (auto& th : threads) th.join();
    }
};
}  // namespace

TEST_F(LogSystemStress, ConcurrentEngineLinesReachTheFileWholeAndOnce) {
    const std::string file = LogPath("Log/stress.log");
    LogSystem::Init(file);
    LogSystem::SetReceivedLog(true);
    OnThreads([](int t) {
        for (int i = 0; i < kLinesPerThread; ++i) Engine::Debug::Log(Engine::Format("t{} n{} {}", t, i, Payload(t, i)));
    });
    LogSystem::SetReceivedLog(false);

    std::ifstream in(file);
    std::set<std::pair<int, int>> seen;
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        int t = -1, i = -1, offset = 0;
        // The %n stores where the payload begins and is not counted in the result, hence 2 and not
        // 3. Anything in front of the prefix, such as the tail of another line, makes the match
        // fail.
        ASSERT_EQ(std::sscanf(line.c_str(), "[Log] t%d n%d %n", &t, &i, &offset), 2) << "torn line " << lines;
        // The numbers are checked before Payload uses them, since a damaged line could yield any
        // value.
        ASSERT_TRUE(t >= 0 && t < kThreads && i >= 0 && i < kLinesPerThread) << line.substr(0, 80);
        ASSERT_EQ(line.substr(static_cast<size_t>(offset)), Payload(t, i)) << "interleaved line t" << t << " n" << i;
        // The insert fails for a pair already seen, which catches duplicates; the totals below, 8
        // * 150 = 1200, catch lost lines.
        EXPECT_TRUE(seen.insert({t, i}).second) << "twice: t" << t << " n" << i;
    }
    EXPECT_EQ(lines, kThreads * kLinesPerThread);
    EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kLinesPerThread));
}

// With no path, each copied warning ends in one LOG_NULL report, itself an engine message. If that
// report were copied in turn it would cause another without end; 8 threads with 20 warnings must
// give exactly 160.
TEST_F(LogSystemStress, LogNullReportsFromManyThreadsEndAfterOneEach) {
    LogSystem::SetReceivedLog(true);   // no path
    OnThreads([](int t) {
        for (int i = 0; i < 20; ++i) Engine::Debug::LogWarning(Engine::Format("t{} n{}", t, i));
    });
    LogSystem::SetReceivedLog(false);
    Step();   // hands the other threads' messages to the main-thread log listeners
    EXPECT_EQ(CountLogged(std::string(LogSystem::LOG_NULL)), kThreads * 20);
}

TEST_F(LogSystemStress, SwitchingFilesWhileThreadsLogLosesAndTearsNoLine) {
    const std::string first = LogPath("first.log"), second = LogPath("second.log");
    LogSystem::Init(first);
    std::atomic<bool> done{false};
    std::thread switcher([&] {
        for (int i = 0; !done.load(); ++i) {
            // Goes to the second file first, as logging starts on the first, then alternates for
            // as long as the writers run.
            LogSystem::SetPath(i % 2 ? first : second);
            std::this_thread::yield();
        }
    });
    OnThreads([](int t) {
        for (int i = 0; i < 50; ++i) LogSystem::Log(Engine::Format("t{} n{} {}", t, i, Payload(t, i)));
    });
    // Set only after every writer has been joined, so that the path keeps changing under all of
    // their lines.
    done = true;
    switcher.join();

    // One set serves both files: a line may land in either, but must be in exactly one of them.
    // Together they have to hold 8 * 50 = 400.
    std::set<std::pair<int, int>> seen;
    for (const std::string& file : {first, second}) {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            int t = -1, i = -1, offset = 0;
            ASSERT_EQ(std::sscanf(line.c_str(), "t%d n%d %n", &t, &i, &offset), 2) << "torn line in " << file;
            ASSERT_EQ(line.substr(static_cast<size_t>(offset)), Payload(t, i)) << "interleaved line t" << t << " n" << i;
            EXPECT_TRUE(seen.insert({t, i}).second) << "twice: t" << t << " n" << i;
        }
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * 50));
}
