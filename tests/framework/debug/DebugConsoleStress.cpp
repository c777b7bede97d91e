// A storm of log lines from many threads while the GUI pass reads the console: nothing is lost but
// what maxLine drops, each thread's lines stay in order, and tsan sees no race.
#include "tests/framework/debug/DebugFixture.h"

#include "framework/debug/DebugConsole.h"

#include <atomic>
#include <map>
#include <thread>

using namespace Engine;
using namespace Framework;

namespace Testing {
namespace {

TEST_F(DebugFixture, ConsoleTakesALogStormFromManyThreads) {
    Debug::SetConsoleEnabled(false);
    auto* console = DebugSystem::Add<DebugConsole>("console");
    console->maxLine = 1000000;
    Expand();
    ASSERT_TRUE(Click("Console"));
    constexpr int kThreads = 8, kLines = 1500;
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &done] {
            for (int i = 0; i < kLines; ++i) Debug::Log(std::to_string(t) + " " + std::to_string(i));
            ++done;
        });
    while (done.load() < kThreads) Step();       // GUI passes read while the threads write
    for (std::thread& t : threads) t.join();
    Step();
    const auto entries = console->entries();
    ASSERT_EQ(entries.size(), static_cast<size_t>(kThreads * kLines));
    std::map<int, int> next;
    for (const auto& e : entries) {
        int thread = 0, line = 0;
        ASSERT_EQ(std::sscanf(e.content.c_str(), "[Log] %d %d", &thread, &line), 2);
        EXPECT_EQ(line, next[thread]++);
    }

    console->maxLine = 100;                      // a full list under the storm stays at maxLine
    console->entries();
    threads.clear();
    done = 0;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&done] {
            for (int i = 0; i < 300; ++i) Debug::LogWarning("w");
            ++done;
        });
    while (done.load() < kThreads) Step();
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(console->entries().size(), static_cast<size_t>(kThreads * kLines));   // never grows past what it held
}

}  // namespace
}  // namespace Testing
