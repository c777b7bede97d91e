// Core::Invoke from 1 and 8 producer threads plus Core's per-frame drain on the main thread,
// against a plain mutex-and-deque queue doing the same work. One iteration is one frame's worth:
// the producers hand over a batch between them, then the main thread drains it in one step.
#include "framework/core/Core.h"
#include "platform/host/HeadlessHost.h"

#include <benchmark/benchmark.h>

#include <any>
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int kBatch = 4096;   // calls per iteration, split among the producers

// Producer threads that each run `produce(count)` once per round; Round() returns when all are done.
class Producers {
public:
    Producers(int threads, std::function<void(int)> produce) : m_Produce(std::move(produce)) {
        for (int i = 0; i < threads; ++i) m_Threads.emplace_back([this, threads] { Run(kBatch / threads); });
    }
    ~Producers() {
        m_Round.store(-1);
        m_Round.notify_all();
        for (std::thread& t : m_Threads) t.join();
    }
    void Round() {
        m_Done.store(0);
        m_Round.fetch_add(1);
        m_Round.notify_all();
        for (int done = 0; (done = m_Done.load()) < static_cast<int>(m_Threads.size());) m_Done.wait(done);
    }

private:
    void Run(int count) {
        int seen = 0;
        for (;;) {
            m_Round.wait(seen);
            seen = m_Round.load();
            if (seen < 0) return;
            m_Produce(count);
            m_Done.fetch_add(1);
            m_Done.notify_one();
        }
    }
    std::function<void(int)> m_Produce;
    std::atomic<int> m_Round{0};
    std::atomic<int> m_Done{0};
    std::vector<std::thread> m_Threads;
};

void BM_CoreInvoke(benchmark::State& state) {
    Engine::HeadlessHost host;
    Framework::Core* core = Framework::Core::instance();
    int processed = 0;   // main thread only
    const Framework::ObjectCallback call([&processed](const std::any&) { ++processed; });
    Producers producers(static_cast<int>(state.range(0)), [&](int count) {
        for (int i = 0; i < count; ++i) Framework::Core::Invoke(call, i);
    });
    for (auto _ : state) {
        producers.Round();
        core->Update();
    }
    if (processed != state.iterations() * kBatch) state.SkipWithError("calls were lost");
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// The reference: a mutex, a deque, and a drain that pops under the lock and calls outside it.
class MutexDequeQueue {
public:
    using Call = std::function<void(const std::any&)>;
    void Push(Call call, std::any arg) {
        std::lock_guard guard(m_Lock);
        m_Queue.emplace_back(std::move(call), std::move(arg));
    }
    void Drain() {
        for (;;) {
            std::pair<Call, std::any> entry;
            {
                std::lock_guard guard(m_Lock);
                if (m_Queue.empty()) return;
                entry = std::move(m_Queue.front());
                m_Queue.pop_front();
            }
            entry.first(entry.second);
        }
    }

private:
    std::mutex m_Lock;
    std::deque<std::pair<Call, std::any>> m_Queue;
};

void BM_MutexDeque(benchmark::State& state) {
    MutexDequeQueue queue;
    int processed = 0;
    const MutexDequeQueue::Call call([&processed](const std::any&) { ++processed; });
    Producers producers(static_cast<int>(state.range(0)), [&](int count) {
        for (int i = 0; i < count; ++i) queue.Push(call, i);
    });
    for (auto _ : state) {
        producers.Round();
        queue.Drain();
    }
    if (processed != state.iterations() * kBatch) state.SkipWithError("calls were lost");
    state.SetItemsProcessed(state.iterations() * kBatch);
}

BENCHMARK(BM_CoreInvoke)->Name("CoreInvoke")->Arg(1)->Arg(8)->UseRealTime();
BENCHMARK(BM_MutexDeque)->Name("CoreInvoke/baseline")->Arg(1)->Arg(8)->UseRealTime();

}  // namespace
