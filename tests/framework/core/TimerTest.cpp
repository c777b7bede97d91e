// The thread timer ticks in real time on pool threads, so these tests wait for it, bounded, while
// stepping frames so that Core hands the ticks' calls to this (the main) thread. Where a test
// counts stop events, the timer is made idle (60 s), subscribed to, and then restarted, so no
// tick can come before the subscription.
#include "framework/core/Core.h"
#include "framework/core/Timer.h"
#include "tests/support/EngineTest.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Framework::Core;
using Framework::Timer;

class TimerTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        main = std::this_thread::get_id();
    }

    // Steps frames until `done` holds, for at most five seconds of real time.
    bool StepUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Step();
            std::this_thread::yield();
        }
        return true;
    }
    // Waits for the timer to stop and its stop event to have been raised `stopsSoFar` times in
    // all (the event comes on the tick's thread just after the timer reads as stopped), then lets
    // Core run what the last ticks queued.
    bool RunOut(const Timer& timer, int stopsSoFar = 0) {
        const bool stopped = StepUntil([&] { return !timer.running() && stops >= stopsSoFar; });
        Step();
        return stopped;
    }

    Framework::ObjectCallback Record() {
        return [this](const std::any& arg) {
            ++calls;
            offMain += std::this_thread::get_id() != main;
            if (arg.has_value()) args.push_back(std::any_cast<std::string>(arg));
        };
    }
    void CountStops(Timer& timer) {
        timer.onStopEvent().Subscribe([this] { ++stops; });
    }

    std::thread::id main;
    int calls = 0;
    int offMain = 0;
    std::vector<std::string> args;
    std::atomic<int> stops{0};
};

TEST_F(TimerTest, IntervalZeroTicksAtTheShortestPeriodAndStopsAfterItsCount) {
    Core::instance();
    Timer timer(Record(), 60.f, 0, std::string("tick"));
    CountStops(timer);
    timer.Restart(0.f, 3);
    ASSERT_TRUE(RunOut(timer, 1));
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(offMain, 0) << "tick calls run on the main thread";
    EXPECT_THAT(args, ::testing::ElementsAre("tick", "tick", "tick"));
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(timer.count(), 0);
}

TEST_F(TimerTest, InvokeAtConstructionCallsOnceAtOnceThenOncePerTick) {
    Core::instance();
    Timer timer(Record(), 0.f, 2, {}, true);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(RunOut(timer));
    EXPECT_EQ(calls, 3);
}

TEST_F(TimerTest, ATickWithoutDispatcherStopsTheTimer) {
    Timer timer(Record(), 60.f, 0);
    CountStops(timer);
    timer.Restart(0.f);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (stops == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(timer.running());
    Core::instance();
    Step(3);
    EXPECT_EQ(calls, 0);
}

TEST_F(TimerTest, StopCallsAtOnceIfAskedAndRaisesTheStopEventOncePerRun) {
    Core::instance();
    Timer timer(Record(), 60.f, 0);
    CountStops(timer);
    timer.Stop(true);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(timer.running());
    timer.Stop(false);
    EXPECT_EQ(stops, 1);
    timer.Restart(-1.f, -1, true);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(timer.running());
    timer.Stop(false);
    EXPECT_EQ(stops, 2);
}

TEST_F(TimerTest, RestartRunsAgainWithTheGivenOrTheLastCount) {
    Core::instance();
    Timer timer(Record(), 60.f, 0);
    CountStops(timer);
    timer.Restart(0.f, 2);
    ASSERT_TRUE(RunOut(timer, 1));
    EXPECT_EQ(calls, 2);

    struct Case {
        int count;          // given to Restart
        int expectedCount;  // count right after it
        int expectedCalls;  // total after the run
    };
    const Case cases[] = {{-1, 2, 4}, {1, 1, 5}, {-1, 1, 6}};
    int runs = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        timer.Restart(0.f, c.count);
        EXPECT_EQ(timer.count(), c.expectedCount);
        ASSERT_TRUE(RunOut(timer, ++runs));
        EXPECT_EQ(calls, c.expectedCalls);
    }
    EXPECT_EQ(stops, 4);
    EXPECT_EQ(offMain, 0);
}

TEST_F(TimerTest, UnlimitedTimerKeepsTickingUntilStopped) {
    Core::instance();
    Timer timer(Record(), 0.f, 0);
    CountStops(timer);
    ASSERT_TRUE(StepUntil([&] { return calls >= 5; }));
    EXPECT_TRUE(timer.running());
    EXPECT_EQ(stops, 0);
    timer.Stop();
    EXPECT_EQ(stops, 1);
}

}  // namespace
