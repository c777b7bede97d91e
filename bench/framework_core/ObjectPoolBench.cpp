// ObjectPool Get + Remove on a warm pool against making and deleting the object each time.
#include "bench/support/HeapCount.h"
#include "framework/core/ObjectPool.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

namespace {

struct Piece {
    std::array<float, 16> data{};   // about the size of a small scene piece's own state
};

constexpr int kAlsoInUse = 8;   // other objects handed out meanwhile, as in a level

void ReportAllocations(benchmark::State& state, size_t allocations) {
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_PoolGetRemove(benchmark::State& state) {
    std::vector<std::unique_ptr<Piece>> owned;
    Framework::ObjectPool<Piece> pool([&] {
        owned.push_back(std::make_unique<Piece>());
        return owned.back().get();
    });
    std::vector<Piece*> others;
    for (int i = 0; i < kAlsoInUse; ++i) others.push_back(pool.Get());
    pool.Remove(pool.Get());   // warm: one available

    const size_t before = Bench::ThreadAllocations();
    for (auto _ : state) {
        Piece* p = pool.Get();
        benchmark::DoNotOptimize(p);
        pool.Remove(p);
    }
    ReportAllocations(state, Bench::ThreadAllocations() - before);
}

void BM_MakeDelete(benchmark::State& state) {
    std::vector<std::unique_ptr<Piece>> others;
    for (int i = 0; i < kAlsoInUse; ++i) others.push_back(std::make_unique<Piece>());

    const size_t before = Bench::ThreadAllocations();
    for (auto _ : state) {
        auto p = std::make_unique<Piece>();
        benchmark::DoNotOptimize(p.get());
        p.reset();
    }
    ReportAllocations(state, Bench::ThreadAllocations() - before);
}

BENCHMARK(BM_PoolGetRemove)->Name("ObjectPoolGetRemove");
BENCHMARK(BM_MakeDelete)->Name("ObjectPoolGetRemove/baseline");

}  // namespace
