// The thread timer ticking on pool threads while the main thread restarts, stops and destroys it,
// and another thread subscribes to its stop event. Bounded to about a second; run under
// ThreadSanitizer too.
#include "framework/core/Core.h"
#include "framework/core/Timer.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using Framework::Core;
using Framework::Timer;

class TimerStress : public Testing::EngineTest {
protected:
    // Steps frames for `seconds` of real time.
    void StepFor(double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            Step();
            std::this_thread::yield();
        }
    }
};

TEST_F(TimerStress, TicksWhileRestartedAndStoppedFromTheMainThread) {
    Core::instance();
    const std::thread::id main = std::this_thread::get_id();
    int calls = 0;
    int offMain = 0;
    std::atomic<int> stops{0};
    Timer timer([&](const std::any&) {
        ++calls;
        offMain += std::this_thread::get_id() != main;
    }, 0.f, 0);
    timer.onStopEvent().Subscribe([&] { ++stops; });

    // Another thread keeps changing the stop event's subscribers meanwhile.
    std::atomic<bool> done{false};
    std::thread subscriber([&] {
        const Engine::Delegate<void()> extra([] {});
        while (!done) {
            timer.onStopEvent().Subscribe(extra);
            timer.onStopEvent().Unsubscribe(extra);
        }
    });

    std::mt19937 random(7);
    int runs = 1;
    const auto end = Clock::now() + std::chrono::milliseconds(600);
    while (Clock::now() < end) {
        // Stops outnumber restarts, so most of them find the timer stopped already.
        switch (random() % 4) {
            case 0:
                timer.Restart(random() % 2 ? 0.f : -1.f, static_cast<int>(random() % 5) - 1, random() % 8 == 0);
                ++runs;
                break;
            case 1:
            case 2: timer.Stop(random() % 8 == 0); break;
            default: break;
        }
        Step();
        std::this_thread::yield();
    }
    timer.Stop();
    done = true;
    subscriber.join();

    StepFor(0.05);   // ticks that were under way when it stopped finish, and their calls run
    const int settled = calls;
    StepFor(0.05);
    EXPECT_EQ(calls, settled) << "the timer kept ticking after Stop";
    EXPECT_FALSE(timer.running());
    EXPECT_GT(settled, 0);
    EXPECT_EQ(offMain, 0);
    EXPECT_LE(stops, runs) << "a run stopped more than once";
}

TEST_F(TimerStress, DestroyedWhileTickingStopsSilently) {
    Core::instance();
    std::atomic<int> unlimitedStops{0};   // destroying never raises the stop event
    std::atomic<int> countedStops{0};     // a count running out does, once
    int counted = 0;
    int calls = 0;
    const auto end = Clock::now() + std::chrono::milliseconds(300);
    for (int made = 0; Clock::now() < end; ++made) {
        const int count = made % 3;   // 0: unlimited
        auto timer = std::make_unique<Timer>([&](const std::any&) { ++calls; }, 0.f, count);
        timer->onStopEvent().Subscribe([&, count] { ++(count == 0 ? unlimitedStops : countedStops); });
        counted += count != 0;
        for (int i = 0; i < made % 4; ++i) std::this_thread::yield();
        timer.reset();
        Step();
    }
    StepFor(0.05);
    EXPECT_EQ(unlimitedStops, 0);
    EXPECT_LE(countedStops, counted);
}

}  // namespace
