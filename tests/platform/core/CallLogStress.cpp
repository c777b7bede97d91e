// Call logs under load: several logs appended to from the main thread (their one writer of lines)
// while another thread flushes them all, the logs' own threads batching behind; every line
// arrives whole, in order, in its file.
#include "platform/core/Application.h"
#include "platform/core/CallLog.h"
#include "platform/core/JsonWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

TEST(CallLogStress, LinesFromSeveralLogsArriveWholeWhileOthersFlush) {
    const fs::path dir = fs::temp_directory_path() / ("bh-calllog-stress-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string saved = Application::persistentDataPath();
    Application::SetPersistentDataPath(dir.string());

    constexpr int kLogs = 3, kLines = 3000;
    std::atomic<bool> done{false};
    {
        std::vector<std::unique_ptr<CallLog>> logs;
        for (int k = 0; k < kLogs; ++k) logs.push_back(std::make_unique<CallLog>("calls" + std::to_string(k) + ".jsonl", "Stress calls"));
        std::thread flusher([&] {
            while (!done.load()) CallLog::FlushAll();
        });
        (void)Application::persistentDataPath();   // resolved before the flusher runs
        JsonWriter line;
        for (int i = 0; i < kLines; ++i)
            for (int k = 0; k < kLogs; ++k) {
                logs[static_cast<size_t>(k)]->Append(line.Begin().Key("log").Int(k).Key("n").Int(i).End());
                if (i % 500 == 0) logs[static_cast<size_t>(k)]->Flush();
            }
        done = true;
        flusher.join();
    }   // the logs go: what is pending is written

    for (int k = 0; k < kLogs; ++k) {
        std::ifstream in(dir / ("calls" + std::to_string(k) + ".jsonl"));
        int expected = 0;
        for (std::string l; std::getline(in, l); ++expected)
            ASSERT_EQ(l, "{\"log\":" + std::to_string(k) + ",\"n\":" + std::to_string(expected) + "}");
        EXPECT_EQ(expected, kLines);
    }
    Application::SetPersistentDataPath(saved);
    fs::remove_all(dir);
}

}  // namespace
