// Threads handing work to the main thread through Core, and plain singletons first used by many
// threads at once. Bounded in count and time; run under ThreadSanitizer too.
#include "framework/core/Core.h"
#include "framework/core/Singleton.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Framework::Core;

class CoreStress : public Testing::EngineTest {};

TEST_F(CoreStress, CallsFromEightThreadsRunOnceEachOnTheMainThreadInPerProducerOrder) {
    constexpr int kProducers = 8;
    constexpr int kPerProducer = 2000;
    // Creates Core on this thread before a producer can call Invoke.
    Core::instance();
    const std::thread::id main = std::this_thread::get_id();

    std::array<std::vector<int>, kProducers> received;   // touched by the main thread only
    int offMain = 0;
    // Atomic because the producers add to it themselves, while offMain is changed only inside the
    // callbacks.
    std::atomic<int> refused{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&, p] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < kPerProducer; ++i) {
                // The number travels as the std::any argument and must be cast back to exactly
                // int, or any_cast throws.
                const bool ok = Core::Invoke([&, p](const std::any& arg) {
                    received[static_cast<size_t>(p)].push_back(std::any_cast<int>(arg));
                    offMain += std::this_thread::get_id() != main;
                }, i);
                refused += !ok;
            }
        });
    }
    // Releases the waiting producers together, so that their calls overlap.
    go = true;
    auto total = [&] {
        size_t n = 0;
        for (const auto& r : received) n += r.size();
        return n;
    };
    // Waits for 8 * 2000 = 16000 calls. The callbacks run inside Step on this thread, so total can
    // read the vectors between frames without a lock.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (total() < size_t{kProducers} * kPerProducer && std::chrono::steady_clock::now() < deadline) Step();
    // Joining first means nothing more can be queued, so the Step after it runs whatever is left.
    // A call delivered twice would then show up in the counts below.
    for (std::thread& t : producers) t.join();
    Step();

    EXPECT_EQ(refused, 0);
    EXPECT_EQ(offMain, 0);
    for (int p = 0; p < kProducers; ++p) {
        SCOPED_TRACE(p);
        const std::vector<int>& got = received[static_cast<size_t>(p)];
        // The exact size catches lost and repeated calls, and the loop after it catches calls out
        // of order within one producer.
        ASSERT_EQ(got.size(), size_t{kPerProducer});
        for (int i = 0; i < kPerProducer; ++i) ASSERT_EQ(got[static_cast<size_t>(i)], i);
    }
}

class Shared : public Framework::Singleton<Shared> {
public:
    Shared() {
        ++constructions;
        std::this_thread::yield();   // widen the window a second construction would need
    }
    // Atomic, so that constructions racing on several threads would still be counted correctly.
    static inline std::atomic<int> constructions{0};
};

TEST(PlainSingletonStress, FirstUseFromEightThreadsAtOnceConstructsOnce) {
    std::atomic<bool> go{false};
    std::array<Shared*, 8> seen{};
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] {
            while (!go) std::this_thread::yield();
            // Each thread writes only its own slot, and the joins below make the slots readable
            // here.
            seen[i] = &Shared::instance();
        });
    }
    go = true;
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(Shared::constructions, 1);
    for (Shared* s : seen) EXPECT_EQ(s, seen[0]);
}

}  // namespace
