// AtomicEvent from several threads: subscribers come and go while others raise the event.
#include "platform/core/Delegate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Engine;

namespace {

// Three threads subscribe and unsubscribe handlers while three others raise the event, 1500 rounds
// each. The standing subscriber must be called 3 * 1500 = 4500 times, and afterwards it must be
// the only one left.
TEST(AtomicEventStress, EveryRaiseSeesTheStandingSubscriberAndChurnLeavesNothingBehind) {
    AtomicEvent<int> e;
    std::atomic<int> standing{0};
    e.Subscribe([&](int) { standing.fetch_add(1, std::memory_order_relaxed); });

    constexpr int kChurners = 3, kRaisers = 3, kRounds = 1500;
    std::atomic<int> churnCalls{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < kChurners; ++c) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                // A new handler each round gives each subscription its own identity, so a thread
                // removes just its own.
                const AtomicEvent<int>::Handler mine = [&](int) { churnCalls.fetch_add(1, std::memory_order_relaxed); };
                e.Subscribe(mine);
                e.Unsubscribe(mine);
            }
        });
    }
    for (int r = 0; r < kRaisers; ++r) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) e.Invoke(i);
        });
    }
    for (auto& t : threads) t.join();

    EXPECT_EQ(standing.load(), kRaisers * kRounds);
    EXPECT_EQ(e.Count(), 1u);
    // How often churning handlers ran depends on timing, so only a change after the join is
    // checked.
    const int before = churnCalls.load();
    e.Invoke(0);
    EXPECT_EQ(churnCalls.load(), before);   // no churner is left subscribed
}

}  // namespace
