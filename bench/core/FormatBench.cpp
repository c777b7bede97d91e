// The engine's message formatting against fmt called directly with the same runtime pattern: a
// debug-overlay line into a warm string (every frame while the overlay shows), a fresh text (a log
// message), and a fixed buffer. The difference is the cost of packing the arguments by kind.
#include "platform/core/Format.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>   // the baseline only

#include <array>
#include <iterator>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kLine = "FPS: {0}  Frame: {1:.2f} ms  Memory: {2:.1f}{3}  {4}";
const std::string kDevice = "a desktop graphics device name";

void BM_AppendLine(benchmark::State& state) {
    std::string out;
    out.reserve(256);
    int frame = 0;
    for (auto _ : state) {
        out.clear();
        Engine::AppendFormat(out, kLine, ++frame, 16.667, 512.25, "MB", kDevice);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_AppendLineFmt(benchmark::State& state) {
    std::string out;
    out.reserve(256);
    int frame = 0;
    for (auto _ : state) {
        out.clear();
        fmt::format_to(std::back_inserter(out), fmt::runtime(kLine), ++frame, 16.667, 512.25, "MB", kDevice);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_NewText(benchmark::State& state) {
    int id = 0;
    for (auto _ : state) benchmark::DoNotOptimize(Engine::Format("Can't find out event callback:{0}.", ++id));
}

void BM_NewTextFmt(benchmark::State& state) {
    int id = 0;
    for (auto _ : state) benchmark::DoNotOptimize(fmt::format(fmt::runtime("Can't find out event callback:{0}."), ++id));
}

void BM_FixedBuffer(benchmark::State& state) {
    std::array<char, 128> buffer{};
    int frame = 0;
    for (auto _ : state) benchmark::DoNotOptimize(Engine::FormatTo(buffer, kLine, ++frame, 16.667, 512.25, "MB", kDevice).size);
}

void BM_FixedBufferFmt(benchmark::State& state) {
    std::array<char, 128> buffer{};
    int frame = 0;
    for (auto _ : state) {
        const auto result = fmt::format_to_n(buffer.data(), buffer.size(), fmt::runtime(kLine), ++frame, 16.667, 512.25, "MB", kDevice);
        benchmark::DoNotOptimize(result.size);
    }
}

}  // namespace

BENCHMARK(BM_AppendLine)->Name("FormatAppendLine");
BENCHMARK(BM_AppendLineFmt)->Name("FormatAppendLine/baseline");
BENCHMARK(BM_NewText)->Name("FormatNewText");
BENCHMARK(BM_NewTextFmt)->Name("FormatNewText/baseline");
BENCHMARK(BM_FixedBuffer)->Name("FormatFixedBuffer");
BENCHMARK(BM_FixedBufferFmt)->Name("FormatFixedBuffer/baseline");
