/*
 * Checks pooled timers that run in game time: when their callbacks fire, when they return to the
 * pool, and what happens when a callback or stop subscriber stops, destroys or reuses a timer
 * midway. A typical test starts a timer, advances frames with RunFor or Step, and compares the
 * recorded call times or counts with what the schedule predicts. A timer's return is judged by its
 * switched-off state and by whether the next Start yields the same object. Because objects are
 * reused, a TimerObject pointer does not identify a run; a TimerHandle does.
 */
#include "framework/core/TimerHandle.h"
#include "framework/core/TimerSystem.h"
#include "platform/core/Time.h"
#include "tests/support/EngineTest.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Framework::TimerHandle;
using Framework::TimerObject;
using Framework::TimerSystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Expected times are computed from this step, so it has to agree with the frame length the host
// uses.
constexpr float kFrame = 1.f / 60.f;

class TimerSystemTest : public Testing::EngineTest {
protected:
    // A callback that records the game time of each call.
    Framework::ObjectCallback Record() {
        return [this](const std::any&) { calls.push_back(Engine::Time::time()); };
    }
    // The time of the frame in which a call due at `seconds` runs (the first frame is at kFrame).
    static float Due(float seconds) { return std::max(1.f, std::ceil(seconds / kFrame - 1e-3f)) * kFrame; }
    // Both flags are needed: a paused timer still counts as running and belongs to its user, so it
    // must not pass as pooled.
    static bool Pooled(TimerObject* timer) { return !timer->enabled() && !timer->isRunning(); }

    std::vector<float> calls;
};

// The sizes are compared first, so one call too many or too few fails as well. The tolerance
// absorbs float rounding yet stays far below a frame of about 0.0167, so a call in the wrong frame
// is noticed.
MATCHER_P(TimesAre, expected, "") {
    if (arg.size() != expected.size()) return false;
    for (size_t i = 0; i < arg.size(); ++i)
        if (std::abs(arg[i] - expected[i]) > 1e-3f) return false;
    return true;
}

struct ScheduleCase {
    const char* name;
    float time, interval;
    int count;
    float runFor;
    // Offsets from the start as the schedule defines them, not yet rounded to frames.
    std::vector<float> callsAt;   // due times
    bool backInPool;
};

// With an interval of 0 there is a single call whatever the count, but only count 1 sends the
// timer back by itself; counts 0 and 3 leave it in use. With an interval, counts 0 and -1 repeat
// without end, while count 5 from 0.25 makes its last call at 0.25 + 4 * 1 = 4.25 and then
// returns.
TEST_F(TimerSystemTest, CallsFollowDelayIntervalAndCount) {
    const std::vector<ScheduleCase> cases = {
        {"single call, count 1", 0.5f, 0.f, 1, 3.f, {0.5f}, true},
        {"five calls a second apart", 0.25f, 1.f, 5, 8.f, {0.25f, 1.25f, 2.25f, 3.25f, 4.25f}, true},
        {"count 0 repeats", 0.f, 0.5f, 0, 2.1f, {0.f, 0.5f, 1.f, 1.5f, 2.f}, false},
        {"count -1 repeats", 1.f, 0.5f, -1, 2.1f, {1.f, 1.5f, 2.f}, false},
        {"single call, count 0, waits for its user", 0.5f, 0.f, 0, 3.f, {0.5f}, false},
        {"single call with count left waits too", 0.5f, 0.f, 3, 3.f, {0.5f}, false},
    };
    for (const ScheduleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The old host is destroyed before the new one is built, so the two never overlap and a
        // timer left repeating by one case cannot add calls to the next.
        host.reset();
        host = std::make_unique<Engine::HeadlessHost>();
        calls.clear();
        const float start = Engine::Time::time();
        TimerObject* timer = TimerSystem::Start(Record(), false, c.time, c.interval, c.count, {});
        ASSERT_NE(timer, nullptr);
        RunFor(c.runFor);
        std::vector<float> expected;
        // Due moves each offset to the frame that serves it: 0.25 is frame 15, and 0 becomes the
        // first frame, not the moment of Start.
        for (float t : c.callsAt) expected.push_back(start + Due(t));
        EXPECT_THAT(calls, TimesAre(expected));
        EXPECT_EQ(Pooled(timer), c.backInPool);
        // The same object comes back only if the pool had it available. This probe is started
        // paused, so it records no call of its own.
        EXPECT_EQ(TimerSystem::Start(Record(), true, 0.f, 0.f, 0, {}) == timer, c.backInPool);
    }
}

TEST_F(TimerSystemTest, StartWithoutCallbackLogsAndHandsOutNothing) {
    EXPECT_EQ(TimerSystem::Start({}, false, 0.f, 0.f, 1, {}), nullptr);
    EXPECT_TRUE(Logged(TimerSystem::LOG_CALLBACK_NULL, Engine::LogType::Error));
}

TEST_F(TimerSystemTest, CallbackReceivesItsArgument) {
    std::vector<std::string> got;
    TimerSystem::Start([&](const std::any& a) { got.push_back(std::any_cast<std::string>(a)); }, false, 0.f, 0.f, 1,
                       std::string("confetti"));
    Step();
    EXPECT_THAT(got, ElementsAre("confetti"));
}

TEST_F(TimerSystemTest, TimersRunInGameTime) {
    Engine::Time::SetTimeScale(0.5f);
    TimerSystem::Start(Record(), false, 0.5f, 0.f, 1, {});
    // At half speed, 0.9 seconds of frames make 0.45 of game time, short of the 0.5 delay; the
    // further 0.2 brings it to 0.55.
    RunFor(0.9f);
    EXPECT_THAT(calls, IsEmpty());
    RunFor(0.2f);
    EXPECT_EQ(calls.size(), 1u);
    // The scale is set through a static call, so it is put back for whatever runs next.
    Engine::Time::SetTimeScale(1.f);
}

struct RestartCase {
    const char* name;
    float time, interval;
    int count;
    std::vector<float> callsAt;   // after the restart at 0.5
};

TEST_F(TimerSystemTest, RestartKeepsTheValuesGivenAsNegative) {
    // Started with delay 1, interval 1, count 3; restarted at 0.5.
    const std::vector<RestartCase> cases = {
        {"all kept", -1.f, -1.f, -1, {1.5f, 2.5f, 3.5f}},
        {"only the delay", 2.f, -1.f, -1, {2.5f, 3.5f, 4.5f}},
        {"only the count", -1.f, -1.f, 1, {1.5f}},
        {"interval 0 makes it a single call", 0.25f, 0.f, -1, {0.75f}},
    };
    for (const RestartCase& c : cases) {
        SCOPED_TRACE(c.name);
        host.reset();
        host = std::make_unique<Engine::HeadlessHost>();
        calls.clear();
        const float start = Engine::Time::time();
        TimerObject* timer = TimerSystem::Start(Record(), false, 1.f, 1.f, 3, {});
        RunFor(0.5f);
        // The delay counts anew from here: keeping 1 gives a first call at 0.5 + 1 = 1.5, and a
        // new delay of 2 gives 2.5. No call was used up before the restart, so a kept count still
        // allows three.
        timer->Restart(c.time, c.interval, c.count);
        RunFor(6.f);
        std::vector<float> expected;
        for (float t : c.callsAt) expected.push_back(start + Due(t));
        EXPECT_THAT(calls, TimesAre(expected));
    }
}

TEST_F(TimerSystemTest, PausedTimerWaitsInUseUntilRestart) {
    // The second argument starts the timer paused: it is taken from the pool but makes no calls.
    TimerObject* timer = TimerSystem::Start(Record(), true, 0.f, 1.f, 5, {});
    RunFor(2.f);
    EXPECT_THAT(calls, IsEmpty());
    EXPECT_TRUE(timer->isRunning());
    // Without arguments the schedule is kept and the pause ends. Delay 0 and interval 1 give two
    // calls within 1.5 seconds, which leaves 5 - 2 = 3 in count().
    timer->Restart();
    RunFor(1.5f);
    EXPECT_EQ(calls.size(), 2u);
    timer->Pause();
    RunFor(3.f);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(timer->count(), 3);
    EXPECT_TRUE(timer->enabled());
}

TEST_F(TimerSystemTest, CompleteCallsOnceAtOnceAndKeepsTheTimer) {
    TimerObject* timer = TimerSystem::Start(Record(), false, 5.f, 0.f, 1, {});
    timer->Complete();
    EXPECT_EQ(calls.size(), 1u);
    // The early call does not use up the count, yet the call due at 5 does not follow either; the
    // timer simply stays in use.
    EXPECT_EQ(timer->count(), 1);
    RunFor(6.f);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(timer->isRunning());
}

TEST_F(TimerSystemTest, StopRaisesTheStopEventOnceAndHandsTheTimerBack) {
    TimerObject* timer = TimerSystem::Start(Record(), false, 0.5f, 0.5f, 0, {});
    int stops = 0;
    timer->onStopEvent.Subscribe([&](TimerObject* t) { stops += t == timer; });
    timer->Stop(false);
    // The second call finds the timer already stopped and must not raise the event again.
    timer->Stop(false);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(Pooled(timer));
    // A pooled timer drops its callback, so it does not keep alive what the callback captured.
    EXPECT_FALSE(timer->timerCallback());
    RunFor(2.f);
    EXPECT_THAT(calls, IsEmpty());
}

TEST_F(TimerSystemTest, StopDestroyingRemovesTheComponentSilently) {
    TimerObject* timer = TimerSystem::Start(Record(), false, 0.5f, 0.f, 1, {});
    // The raw pointer dangles once the component is destroyed; the Ref can still be asked.
    const Engine::Ref<TimerObject> ref(timer);
    int stops = 0;
    timer->onStopEvent.Subscribe([&](TimerObject*) { ++stops; });
    timer->Stop(true);
    RunFor(1.f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(stops, 0);
    EXPECT_THAT(calls, IsEmpty());
    // The pool must get over the loss of the destroyed component and still supply a timer.
    EXPECT_NE(TimerSystem::Start(Record(), false, 0.f, 0.f, 1, {}), nullptr);
}

TEST_F(TimerSystemTest, AStaleHandleCannotStopTheTimersNextUser) {
    TimerObject* first = TimerSystem::Start(Record(), false, 0.1f, 0.f, 1, {});
    TimerHandle confetti = first;
    EXPECT_TRUE(confetti.IsRunning());
    RunFor(0.2f);   // ran out: back in the pool
    EXPECT_FALSE(confetti.IsRunning());

    int secondCalls = 0;
    TimerHandle other = TimerSystem::Start([&](const std::any&) { ++secondCalls; }, false, 0.5f, 0.f, 1, {});
    ASSERT_EQ(other.Get(), first);   // the pool reused it
    // Both handles point to the same object, so the handle has to recognise that its own run is
    // over; comparing pointers would stop the second user's timer.
    confetti.Stop();
    EXPECT_TRUE(other.IsRunning());
    RunFor(1.f);
    EXPECT_EQ(secondCalls, 1);
    EXPECT_FALSE(TimerHandle(nullptr).IsRunning());
}

TEST_F(TimerSystemTest, HandleStopsItsOwnRun) {
    TimerHandle h = TimerSystem::Start(Record(), false, 0.f, 0.5f, 0, {});
    RunFor(1.1f);
    h.Stop();
    RunFor(2.f);
    // The calls at 0, 0.5 and 1.0 came before the stop at 1.1.
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_FALSE(h.IsRunning());
}

// The last call of a run stops the timer and starts a new one, which gets the same object: the
// old run's countdown must not touch the new run.
TEST_F(TimerSystemTest, ACallbackThatReusesItsTimerLeavesTheNewRunAlone) {
    int newRunCalls = 0;
    TimerObject* first = nullptr;
    TimerObject* second = nullptr;
    first = TimerSystem::Start(
        [&](const std::any&) {
            // Puts the object back while its old run is still inside the callback, so the Start
            // below receives the same object before the old run has finished its countdown.
            first->Stop(false);
            second = TimerSystem::Start([&](const std::any&) { ++newRunCalls; }, false, 0.5f, 0.5f, 2, {});
        },
        false, 0.f, 0.f, 1, {});
    Step();
    ASSERT_EQ(second, first);
    // A count of 1 here would mean that the old run had charged its finished call to the new one.
    EXPECT_EQ(second->count(), 2);
    RunFor(2.f);
    EXPECT_EQ(newRunCalls, 2);
    EXPECT_TRUE(Pooled(second));
}

// A subscriber told of the stop starts a timer that reuses the same object: that new run keeps its
// pool subscription, so it too returns to the pool when it stops.
TEST_F(TimerSystemTest, AStopSubscriberThatReusesTheTimerKeepsTheNewRunPooled) {
    TimerObject* first = TimerSystem::Start(Record(), false, 0.f, 0.f, 1, {});
    TimerObject* second = nullptr;
    first->onStopEvent.Subscribe([&](TimerObject*) { second = TimerSystem::Start(Record(), false, 0.5f, 0.f, 1, {}); });
    RunFor(1.f);
    ASSERT_EQ(second, first);
    // One call from the first run in the first frame and one from the second run half a second
    // later.
    EXPECT_EQ(calls.size(), 2u);
    // Also shows that the subscriber belonged to the first run only: told of the second stop, it
    // would have started a third run, still waiting at this point.
    EXPECT_TRUE(Pooled(second));
    EXPECT_EQ(TimerSystem::Start(Record(), true, 0.f, 0.f, 0, {}), first);
}

TEST_F(TimerSystemTest, ACallbackMayDestroyItsTimer) {
    TimerObject* timer = nullptr;
    timer = TimerSystem::Start(
        [&](const std::any&) {
            calls.push_back(0.f);
            // Destroys the component from inside its own update, so nothing of it may be touched
            // once the callback returns. The two calls left in the count are dropped.
            timer->Stop(true);
        },
        false, 0.f, 0.1f, 3, {});
    const Engine::Ref<TimerObject> ref(timer);
    RunFor(1.f);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_FALSE(ref);
}

TEST_F(TimerSystemTest, AThrowingCallbackIsLoggedAndStillUsesUpItsCall) {
    TimerObject* timer = TimerSystem::Start([](const std::any&) { throw std::runtime_error("boom"); }, false, 0.f, 0.f, 1, {});
    Step();
    EXPECT_TRUE(Logged("boom", Engine::LogType::Exception));
    // The exception does not skip the countdown: the single call counts as made and the timer goes
    // back.
    EXPECT_TRUE(Pooled(timer));
}

TEST_F(TimerSystemTest, ARepeatingCallbackThatThrowsKeepsBeingCalled) {
    // A local counter that hides the fixture's list of the same name.
    int calls = 0;
    TimerSystem::Start(
        [&](const std::any&) {
            ++calls;
            throw std::runtime_error("again");
        },
        false, 0.f, 0.25f, 0, {});
    RunFor(1.1f);
    // Calls at 0, 0.25, 0.5, 0.75 and 1.0; the exception in each one does not end the repetition.
    EXPECT_EQ(calls, 5);
}

TEST_F(TimerSystemTest, ClearStopsEveryTimerAndForgetsThem) {
    TimerObject* a = TimerSystem::Start(Record(), false, 0.5f, 0.f, 1, {});
    TimerObject* b = TimerSystem::Start(Record(), false, 0.5f, 0.5f, 0, {});
    // Makes its only call in the step below, so it is already available when Clear runs, while a
    // and b are in use.
    TimerObject* pooled = TimerSystem::Start(Record(), false, 0.f, 0.f, 1, {});
    Step();
    // Discards that call, so that whatever is recorded from here on came after Clear.
    calls.clear();
    int stops = 0;
    b->onStopEvent.Subscribe([&](TimerObject*) { ++stops; });

    TimerSystem::Clear();
    RunFor(2.f);
    EXPECT_THAT(calls, IsEmpty());
    EXPECT_EQ(stops, 1);
    // The objects can still be read: Clear stops them and lets go of them but leaves the
    // components in place.
    for (TimerObject* t : {a, b, pooled}) EXPECT_TRUE(Pooled(t));
    TimerObject* fresh = TimerSystem::Start(Record(), false, 0.f, 0.f, 1, {});
    // Even the idle timer is not offered again, since the pool no longer knows it.
    EXPECT_TRUE(fresh != a && fresh != b && fresh != pooled);
}

TEST_F(TimerSystemTest, DestroyingTheTimerSystemStopsItsTimers) {
    TimerSystem::Start(Record(), false, 0.5f, 0.f, 1, {});
    Engine::GameObject::DestroyImmediate(TimerSystem::instance()->gameObject());
    RunFor(1.f);
    EXPECT_THAT(calls, IsEmpty());
    // The next Start has to bring up a new timer system after the old one was destroyed.
    EXPECT_NE(TimerSystem::Start(Record(), false, 0.f, 0.f, 1, {}), nullptr);
}

}  // namespace
