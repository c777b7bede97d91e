// The thread-pool timer: ticks, restarts, stops from inside a tick and from other threads, and
// destruction while a tick runs. Real time, so every wait is for an event, bounded by a deadline.
#include "tests/support/EngineTest.h"

#include "platform/core/Log.h"
#include "platform/net/ThreadPoolTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace Engine;
using namespace std::chrono_literals;

namespace {

constexpr auto kDeadline = 10s;

// Counts ticks and lets the test wait for a count.
class TickCounter {
public:
    void Tick() {
        std::lock_guard guard(m_Lock);
        ++m_Count;
        m_Changed.notify_all();
    }
    bool WaitFor(int count) {
        std::unique_lock guard(m_Lock);
        return m_Changed.wait_for(guard, kDeadline, [&] { return m_Count >= count; });
    }
    int count() {
        std::lock_guard guard(m_Lock);
        return m_Count;
    }

private:
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    int m_Count = 0;
};

// A second timer used as a clock: once it has ticked n times at 1 ms, at least n ms have passed,
// long enough for a stopped timer with a 1 ms period to have ticked if it were still running.
void LetTimePass(int ticks = 30) {
    auto clock = std::make_shared<TickCounter>();
    ThreadPoolTimer timer([clock] { clock->Tick(); });
    timer.Start(1ms, 1ms);
    ASSERT_TRUE(clock->WaitFor(ticks));
    timer.StopAndWait();
}

TEST(ThreadPoolTimerStress, TicksRepeatUntilStopped) {
    auto counter = std::make_shared<TickCounter>();
    ThreadPoolTimer timer([counter] { counter->Tick(); });
    EXPECT_FALSE(timer.running());
    timer.Start(0us, 1ms);
    EXPECT_TRUE(timer.running());
    ASSERT_TRUE(counter->WaitFor(5));
    timer.StopAndWait();
    EXPECT_FALSE(timer.running());
    const int atStop = counter->count();
    LetTimePass();
    EXPECT_EQ(counter->count(), atStop);
    timer.Stop();   // twice: harmless
}

TEST(ThreadPoolTimerStress, TicksNeverOverlap) {
    int inside = 0, overlaps = 0, ticks = 0;   // plain ints: ThreadSanitizer sees any overlap as a race
    auto counter = std::make_shared<TickCounter>();
    ThreadPoolTimer timer([&, counter] {
        if (++inside != 1) ++overlaps;
        for (int i = 0; i < 50; ++i) std::this_thread::yield();   // a tick longer than the period
        ++ticks;
        --inside;
        counter->Tick();
    });
    timer.Start(0us, 50us);
    ASSERT_TRUE(counter->WaitFor(200));
    timer.StopAndWait();
    EXPECT_EQ(overlaps, 0);
    EXPECT_GE(ticks, 200);
}

TEST(ThreadPoolTimerStress, StartRestartsTheSchedule) {
    auto counter = std::make_shared<TickCounter>();
    ThreadPoolTimer timer([counter] { counter->Tick(); });
    timer.Start(1h, 1h);
    LetTimePass(10);
    EXPECT_EQ(counter->count(), 0);
    timer.Start(0us, 1ms);   // restart, due at once
    ASSERT_TRUE(counter->WaitFor(3));
    timer.Start(1h, 1h);     // pushed far away again
    const int atRestart = counter->count();
    LetTimePass();
    EXPECT_LE(counter->count(), atRestart + 1);   // a tick already past its check may still land
    timer.StopAndWait();
}

TEST(ThreadPoolTimerStress, StopAndRestartFromInsideATick) {
    auto counter = std::make_shared<TickCounter>();
    std::unique_ptr<ThreadPoolTimer> timer;
    std::atomic<int> ticks{0};
    timer = std::make_unique<ThreadPoolTimer>([&] {
        const int n = ++ticks;
        if (n == 3) timer->Stop();
        if (n == 3) timer->StopAndWait();   // from inside: returns at once
        counter->Tick();
    });
    timer->Start(0us, 1ms);
    ASSERT_TRUE(counter->WaitFor(3));
    LetTimePass();
    EXPECT_EQ(ticks.load(), 3);
    EXPECT_FALSE(timer->running());

    // A tick that restarts its timer: the new schedule replaces the old one.
    ticks = 0;
    auto restarted = std::make_shared<TickCounter>();
    timer = std::make_unique<ThreadPoolTimer>([&, restarted] {
        if (++ticks == 1) timer->Start(2ms, 1ms);
        restarted->Tick();
    });
    timer->Start(0us, 1h);
    ASSERT_TRUE(restarted->WaitFor(4));
    timer->StopAndWait();
}

TEST(ThreadPoolTimerStress, NoTickBeginsAfterStopReturnsOnAnotherThread) {
    for (int round = 0; round < 20; ++round) {
        std::atomic<bool> stopped{false};
        std::atomic<int> late{0};
        auto counter = std::make_shared<TickCounter>();
        ThreadPoolTimer timer([&, counter] {
            if (stopped.load()) ++late;
            counter->Tick();
        });
        timer.Start(0us, 20us);
        ASSERT_TRUE(counter->WaitFor(3));
        std::thread stopper([&] {
            timer.StopAndWait();
            stopped = true;
        });
        stopper.join();
        LetTimePass(3);
        EXPECT_EQ(late.load(), 0) << "round " << round;
    }
}

// Notifies when the tick function (and what it holds) is released.
struct ReleaseSignal {
    std::mutex lock;
    std::condition_variable cv;
    bool released = false;
};
struct Holder {
    std::shared_ptr<ReleaseSignal> signal;
    ~Holder() {
        std::lock_guard guard(signal->lock);
        signal->released = true;
        signal->cv.notify_all();
    }
};

TEST(ThreadPoolTimerStress, DestructionWhileATickRunsLetsItFinish) {
    auto signal = std::make_shared<ReleaseSignal>();
    auto holder = std::make_shared<Holder>(Holder{signal});
    struct Gate {
        std::mutex lock;
        std::condition_variable cv;
        bool entered = false, open = false;
        int ticksAfterOpen = 0;
    };
    auto gate = std::make_shared<Gate>();
    auto timer = std::make_unique<ThreadPoolTimer>([gate, holder] {
        std::unique_lock guard(gate->lock);
        if (gate->open) { ++gate->ticksAfterOpen; return; }
        gate->entered = true;
        gate->cv.notify_all();
        gate->cv.wait_for(guard, kDeadline, [&] { return gate->open; });
        (void)holder->signal->released;   // what the tick holds is still alive here
    });
    holder.reset();
    timer->Start(0us, 1ms);
    {
        std::unique_lock guard(gate->lock);
        ASSERT_TRUE(gate->cv.wait_for(guard, kDeadline, [&] { return gate->entered; }));
    }
    timer.reset();   // returns while the tick is blocked
    {
        std::lock_guard guard(gate->lock);
        gate->open = true;
        gate->cv.notify_all();
    }
    std::unique_lock guard(signal->lock);
    EXPECT_TRUE(signal->cv.wait_for(guard, kDeadline, [&] { return signal->released; }));
    guard.unlock();
    std::lock_guard g(gate->lock);
    EXPECT_EQ(gate->ticksAfterOpen, 0);
}

TEST(ThreadPoolTimerStress, ATimerDestroyedFromItsOwnTickStops) {
    auto counter = std::make_shared<TickCounter>();
    ThreadPoolTimer* timer = nullptr;
    std::atomic<int> ticks{0};
    timer = new ThreadPoolTimer([&, counter] {
        if (++ticks == 2) delete timer;
        counter->Tick();
    });
    timer->Start(0us, 1ms);
    ASSERT_TRUE(counter->WaitFor(2));
    LetTimePass();
    EXPECT_EQ(ticks.load(), 2);
}

class ThreadPoolTimerLogStress : public Testing::EngineTest {};

TEST_F(ThreadPoolTimerLogStress, AThrowingTickIsLoggedAndTheTimerGoesOn) {
    auto counter = std::make_shared<TickCounter>();
    std::atomic<int> ticks{0};
    ThreadPoolTimer timer([&, counter] {
        counter->Tick();
        if (++ticks <= 2) throw std::runtime_error("tick failed");
    });
    timer.Start(0us, 1ms);
    ASSERT_TRUE(counter->WaitFor(4));
    timer.StopAndWait();
    Step();   // messages from other threads reach the main-thread event at the next frame
    EXPECT_EQ(CountLogged("tick failed"), 2);
    EXPECT_TRUE(Logged("tick failed", LogType::Exception));
}

}  // namespace
