// main() of every benchmark program. Benchmarks come in pairs named "<case>" and
// "<case>/baseline" (Google Benchmark names, with any arguments after them); after the run the
// ratio of each case to its baseline is printed, so a figure never stands without its reference.
// Ratios are of medians: the median aggregate where repetitions report one (also with
// --benchmark_report_aggregates_only), else the median of the runs seen. The programs read the
// source tree's assets, handed to the engine before any benchmark runs.
#include "platform/core/Application.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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
            if (r.error_occurred) continue;
            if (r.run_type == Run::RT_Iteration) {
                m_Times[Name(r)].runs.push_back(r.GetAdjustedRealTime());
            } else if (r.aggregate_name == "median" && r.aggregate_unit == benchmark::kTime) {
                m_Times[Name(r)].median = r.GetAdjustedRealTime();
            }
        }
    }

    void PrintRatios() const {
        bool header = false;
        for (const auto& [name, times] : m_Times) {
            if (name.find("/baseline") != std::string::npos) continue;
            // "<case>/<args>" pairs with "<case>/baseline/<args>"
            const auto firstSlash = name.find('/');
            const std::string baseline = firstSlash == std::string::npos ? name + "/baseline"
                                                                         : name.substr(0, firstSlash) + "/baseline" + name.substr(firstSlash);
            const auto it = m_Times.find(baseline);
            if (it == m_Times.end()) continue;
            const double base = it->second.Median();
            if (!(base > 0)) continue;
            if (!header) {
                std::printf("\n%-56s %12s %12s %12s\n", "case against its baseline (medians)", "case", "baseline", "ratio");
                header = true;
            }
            std::printf("%-56s %12.4g %12.4g %12.3f\n", name.c_str(), times.Median(), base, times.Median() / base);
        }
        std::fflush(stdout);
    }

private:
    struct Times {
        std::vector<double> runs;   // one per repetition, when they are reported
        double median = -1;         // the median aggregate, when repetitions report one

        double Median() const {
            if (median >= 0 || runs.empty()) return median;
            std::vector<double> sorted(runs);
            std::sort(sorted.begin(), sorted.end());
            const size_t n = sorted.size();
            return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
        }
    };

    // The benchmark's name without the repetitions and the aggregate, so runs and aggregates meet.
    static std::string Name(const Run& r) {
        benchmark::BenchmarkName name = r.run_name;
        name.repetitions.clear();
        return name.str();
    }

    std::map<std::string, Times> m_Times;
};

}  // namespace

int main(int argc, char** argv) {
    Engine::Application::SetDataPath(BH_SOURCE_ASSETS);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
