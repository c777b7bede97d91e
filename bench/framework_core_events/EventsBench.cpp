// EventSystem::Broadcast against calling the same subscribers directly, and Extension::ToMD5
// against OpenSSL's one-shot digest of the same text.
#include "framework/core/EventSystem.h"
#include "framework/core/Extension.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

using Framework::EventSystem;

namespace {
// Times an int message reaching 1 or 10 subscribers through EventSystem and through a plain loop,
// then a digest of 64 characters by two routes. MakeSubscribers gives both event runs the same
// callbacks, which add the message to the caller's sink. That sink must outlive them, and the
// message must hold an int, since the pointer form of any_cast yields null for another type.
std::vector<EventSystem::Callback> MakeSubscribers(int count, int64_t& sink) {
    std::vector<EventSystem::Callback> callbacks;
    for (int i = 0; i < count; ++i)
        callbacks.emplace_back([&sink](const std::any& msg) { sink += *std::any_cast<int>(&msg); });
    return callbacks;
}

void BM_Broadcast(benchmark::State& state) {
    // Gives 1001 for one subscriber and 1010 for ten, so the two sizes do not share an id.
    const int id = 1000 + static_cast<int>(state.range(0));
    int64_t sink = 0;
    const auto callbacks = MakeSubscribers(static_cast<int>(state.range(0)), sink);
    for (const auto& cb : callbacks) EventSystem::Register(id, cb);
    const std::any msg = 1;
    for (auto _ : state) EventSystem::Broadcast(id, msg);
    benchmark::DoNotOptimize(sink);
    // The callbacks refer to the local sink, and the library may call this function several times;
    // leftovers would write to a dead variable and add to the next run's work.
    EventSystem::Clear(id);
}

void BM_BroadcastDirect(benchmark::State& state) {
    int64_t sink = 0;
    const auto callbacks = MakeSubscribers(static_cast<int>(state.range(0)), sink);
    const std::any msg = 1;
    for (auto _ : state) {
        for (const auto& cb : callbacks) cb(msg);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(sink);
}

const std::string kText64(64, 'x');

void BM_ToMD5(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Framework::Extension::ToMD5(kText64));
}

void BM_Md5OneShot(benchmark::State& state) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    for (auto _ : state) {
        EVP_Digest(kText64.data(), kText64.size(), digest, &size, EVP_md5(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
}
}  // namespace

BENCHMARK(BM_Broadcast)->Name("EventBroadcast")->Arg(1)->Arg(10);
BENCHMARK(BM_BroadcastDirect)->Name("EventBroadcast/baseline")->Arg(1)->Arg(10);
BENCHMARK(BM_ToMD5)->Name("ToMD5/64");
BENCHMARK(BM_Md5OneShot)->Name("ToMD5/baseline/64");
