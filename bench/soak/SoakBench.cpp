// bridgeherd as a player leaves it running, headless, each run in a data folder of its own:
//   EndlessSoak                 RSS after 1 and after 3 minutes of endless play by the built-in
//                               player (counters, in MB; the first minute is the baseline)
//   Report80Levels              80 levels played with --report, against the same without it
//                               (the child's CPU time, user and system)
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

class TempFolder {
public:
    TempFolder() {
        std::random_device rd;
        m_Path = std::filesystem::temp_directory_path() / ("bh-bench-soak-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_Path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string path() const { return m_Path.string(); }

private:
    std::filesystem::path m_Path;
};

// bridgeherd with its output thrown away; the pid, or -1.
pid_t Start(const TempFolder& folder, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {BH_BRIDGEHERD, "--data-dir", folder.path()});
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The child's CPU seconds once it has ended; < 0 if it failed.
double Wait(pid_t pid) {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Resident memory of a running process in MB, < 0 if it is gone.
double RssMB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

void BM_EndlessSoak(benchmark::State& state) {
    for (auto _ : state) {
        const TempFolder folder;
        const pid_t pid = Start(folder, {"--headless", "--autoplay=perfect", "--seed", "3", "--frames", "2000000000"});
        if (pid < 0) return state.SkipWithError("bridgeherd did not start");
        const auto start = std::chrono::steady_clock::now();
        const auto rssAt = [&](std::chrono::seconds when) {
            std::this_thread::sleep_until(start + when);
            return RssMB(pid);
        };
        const double first = rssAt(std::chrono::seconds(60)), third = rssAt(std::chrono::seconds(180));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        if (first < 0 || third < 0) return state.SkipWithError("bridgeherd ended early");
        state.counters["rss_1min_MB"] = first;
        state.counters["rss_3min_MB"] = third;
        state.counters["growth_MB"] = third - first;
    }
}

void Levels(benchmark::State& state, bool report) {
    for (auto _ : state) {
        const TempFolder folder;
        std::vector<std::string> arguments{"--headless", "--autoplay=perfect", "--seed", "3", "--levels", "80"};
        if (report) arguments.insert(arguments.end(), {"--report", folder.path() + "/report.json"});
        const double cpu = Wait(Start(folder, arguments));
        if (cpu < 0) return state.SkipWithError("bridgeherd failed");
        state.SetIterationTime(cpu);
    }
}

void BM_Report80Levels(benchmark::State& state) { Levels(state, true); }
void BM_Levels80(benchmark::State& state) { Levels(state, false); }

}  // namespace

BENCHMARK(BM_EndlessSoak)->Name("EndlessSoak")->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Report80Levels)->Name("Report80Levels")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Levels80)->Name("Report80Levels/baseline")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
