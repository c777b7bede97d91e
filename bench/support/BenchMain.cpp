// main() of every benchmark program. Benchmarks come in pairs named "<case>" and
// "<case>/baseline" (Google Benchmark names, with any arguments after them); after the run the
// ratio of each case to its baseline is printed, so a figure never stands without its reference.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            m_Times[r.benchmark_name()] = r.GetAdjustedRealTime();
        }
    }
    void PrintRatios() const {
        bool header = false;
        for (const auto& [name, time] : m_Times) {
            const auto slash = name.find("/baseline");
            if (slash != std::string::npos) continue;
            // "<case>/<args>" pairs with "<case>/baseline/<args>"
            const auto firstSlash = name.find('/');
            std::string baseline = firstSlash == std::string::npos ? name + "/baseline"
                                                                   : name.substr(0, firstSlash) + "/baseline" + name.substr(firstSlash);
            auto it = m_Times.find(baseline);
            if (it == m_Times.end() || it->second <= 0) continue;
            if (!header) {
                std::printf("\n%-56s %12s\n", "case against its baseline", "ratio");
                header = true;
            }
            std::printf("%-56s %12.3f\n", name.c_str(), time / it->second);
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, double> m_Times;
};
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
