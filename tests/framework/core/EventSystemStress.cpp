// The global broadcast listener is subscribed and unsubscribed from other threads while the main
// thread broadcasts.
#include "framework/core/EventSystem.h"

#include "tests/support/EngineTest.h"

#include <atomic>
#include <thread>
#include <vector>

using Framework::EventSystem;

namespace {
class EventSystemStress : public Testing::EngineTest {};
}  // namespace

TEST_F(EventSystemStress, GlobalListenerChurnFromThreadsMissesNoStableListener) {
    constexpr int kThreads = 4, kRounds = 200, kBroadcasts = 2000;
    std::atomic<int> stableHeard{0}, churnHeard{0};
    // Relaxed counting is enough here, since the totals are read only after every thread has been
    // joined.
    const EventSystem::BroadcastHandler stable([&](int, const std::any&) { stableHeard.fetch_add(1, std::memory_order_relaxed); });
    EventSystem::onBroadcastEvent.Subscribe(stable);
    int delivered = 0;
    EventSystem::Register(1, EventSystem::Callback([&](const std::any& msg) { delivered += std::any_cast<int>(msg); }));

    // Holds the threads back until all of them exist, so that their churn overlaps the broadcasts.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            // Each thread owns its handler, so its Unsubscribe takes out its own subscription and
            // leaves the others and the stable one alone.
            const EventSystem::BroadcastHandler mine([&](int, const std::any&) { churnHeard.fetch_add(1, std::memory_order_relaxed); });
            while (!go.load()) std::this_thread::yield();
            for (int r = 0; r < kRounds; ++r) {
                EventSystem::onBroadcastEvent.Subscribe(mine);
                EventSystem::onBroadcastEvent.Unsubscribe(mine);
            }
        });
    }
    go = true;
    for (int i = 0; i < kBroadcasts; ++i) EventSystem::Broadcast(1, 1);
    for (auto& th : threads) th.join();
    EventSystem::onBroadcastEvent.Unsubscribe(stable);

    EXPECT_EQ(stableHeard.load(), kBroadcasts);
    EXPECT_EQ(delivered, kBroadcasts);
    EXPECT_EQ(EventSystem::onBroadcastEvent.Count(), 0u);   // every churned subscription was undone
    // A thread has at most one subscription at a time, so one broadcast reaches at most 4 churned
    // handlers, 4 * 2000 = 8000 in all. There is no lower bound, because the overlap depends on
    // scheduling.
    EXPECT_LE(churnHeard.load(), kThreads * kBroadcasts);
}
