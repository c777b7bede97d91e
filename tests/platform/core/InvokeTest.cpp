// Scheduled calls in game time: by method name and by callable, once and repeating, cancelled.
#include "tests/support/EngineTest.h"

#include "tests/support/AllocationCounter.h"

#include "platform/core/Behaviour.h"
#include "platform/core/HeapCount.h"
#include "platform/core/Invoker.h"
#include "platform/core/Time.h"

#include <gmock/gmock.h>

#include <stdexcept>

using namespace Engine;

namespace {

// C++ cannot look up a method by its name at run time, so names have to be registered before
// Invoke can use them. Tick is left unregistered and is scheduled as a callable only.
class Caller : public Behaviour {
public:
    void Awake() override {
        RegisterMethod("Fire", [this] { ++fired; });
        RegisterMethod("Other", [this] { ++other; });
    }
    // Counts before calling onTick, so the callback sees the number of the call it is in.
    void Tick() { ++ticks; if (onTick) onTick(); }
    // Builds a new delegate each time. Two of them are equal when object and method are the same,
    // and that is how CancelInvoke and IsInvoking find the scheduled call.
    Delegate<void()> TickDelegate() { return {this, &Caller::Tick}; }

    int fired = 0, other = 0, ticks = 0;
    std::function<void()> onTick;
};

class InvokeTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        go = GameObject::Create("caller");
        caller = go->AddComponent<Caller>();
    }
    GameObject* go = nullptr;
    Caller* caller = nullptr;
};

TEST_F(InvokeTest, ByNameRunsOnceAfterTheDelayInGameTime) {
    Time::SetTimeScale(0.5f);   // 0.5 game seconds take one real second
    caller->Invoke("Fire", 0.5f);
    EXPECT_TRUE(caller->IsInvoking("Fire"));
    // 0.95 real seconds are 0.475 game seconds, just short of the delay. The next 0.1 brings them
    // to 0.525, just past it.
    RunFor(0.95f);
    EXPECT_EQ(caller->fired, 0);
    RunFor(0.1f);
    EXPECT_EQ(caller->fired, 1);
    EXPECT_FALSE(caller->IsInvoking("Fire"));
    RunFor(3.f);
    EXPECT_EQ(caller->fired, 1);
}

TEST_F(InvokeTest, RepeatingCallsKeepTheirRhythm) {
    struct Case { float delay, interval, seconds; int calls; };
    // Most run times end a little after the last due call, such as 3.1 for a call at 3, so
    // rounding in the summed frame times cannot drop it.
    const Case cases[] = {
        {1.f, 0.5f, 3.1f, 5},    // at 1, 1.5, 2, 2.5, 3
        {0.f, 0.25f, 1.01f, 5},  // at 0 (the first frame), 0.25, 0.5, 0.75, 1
        {0.5f, 0.f, 3.f, 1},     // an interval of 0 calls once
        {0.f, 0.001f, 1.f, 60},  // shorter than a frame: once per frame
    };
    for (const Case& c : cases) {
        caller->ticks = 0;
        caller->InvokeRepeating(caller->TickDelegate(), c.delay, c.interval);
        RunFor(c.seconds);
        EXPECT_EQ(caller->ticks, c.calls) << c.delay << " / " << c.interval;
        // All rows share one caller, so a repeating call left over would add to the count of the
        // next row.
        caller->CancelInvoke();
    }
}

TEST_F(InvokeTest, CancelByNameByCallableAndAll) {
    const Delegate<void()> tick = caller->TickDelegate();
    caller->InvokeRepeating("Fire", 0.1f, 0.1f);
    caller->InvokeRepeating("Other", 0.1f, 0.1f);
    caller->InvokeRepeating(tick, 0.1f, 0.1f);
    caller->CancelInvoke("Fire");
    EXPECT_FALSE(caller->IsInvoking("Fire"));
    EXPECT_TRUE(caller->IsInvoking("Other"));
    EXPECT_TRUE(caller->IsInvoking(caller->TickDelegate()));   // the same object and method
    caller->CancelInvoke("Tick");                              // a name never cancels a callable
    EXPECT_TRUE(caller->IsInvoking(tick));
    RunFor(0.5f);
    EXPECT_EQ(caller->fired, 0);
    EXPECT_GT(caller->other, 0);
    EXPECT_GT(caller->ticks, 0);

    caller->CancelInvoke(caller->TickDelegate());
    EXPECT_FALSE(caller->IsInvoking(tick));
    EXPECT_TRUE(caller->IsInvoking());
    caller->CancelInvoke();
    EXPECT_FALSE(caller->IsInvoking());
    // Its count is already above zero, so the value is noted and must not change after the cancel.
    const int other = caller->other;
    RunFor(1.f);
    EXPECT_EQ(caller->other, other);
}

TEST_F(InvokeTest, ARepeatingCallCanCancelItselfFromInside) {
    caller->onTick = [this] {
        if (caller->ticks == 3) caller->CancelInvoke(caller->TickDelegate());
        // Still scheduled during calls 1 and 2. In call 3 the cancel on the line above has to take
        // effect at once, while the call is running.
        EXPECT_EQ(caller->IsInvoking(caller->TickDelegate()), caller->ticks < 3);
    };
    caller->InvokeRepeating(caller->TickDelegate(), 0.f, 0.1f);
    RunFor(2.f);
    EXPECT_EQ(caller->ticks, 3);
    // The cancelled call is removed from the queue and not merely skipped when due.
    EXPECT_EQ(Invoker::PendingCount(), 0u);
}

TEST_F(InvokeTest, ACallableOutlivesItsOwnCancellationWhileRunning) {
    // The lambda's state is used after the cancel inside it: it must still be alive.
    auto counter = std::make_shared<int>(0);
    // The closure owns a share of counter, so the increment after the cancel and the destruction
    // touches memory that the closure must still hold.
    caller->InvokeRepeating([this, counter] {
        caller->CancelInvoke();
        Object::DestroyImmediate(go);   // the behaviour goes too, mid-call
        ++*counter;
    }, 0.f, 0.1f);
    RunFor(1.f);
    EXPECT_EQ(*counter, 1);
    // The test's own pointer is the last one left, so the closure has been destroyed.
    EXPECT_EQ(counter.use_count(), 1);   // and the callback was released afterwards
}

TEST_F(InvokeTest, CallsOfDestroyedBehavioursNeverRun) {
    caller->InvokeRepeating("Fire", 0.1f, 0.1f);
    int calls = 0;
    // A callable that does not mention the behaviour still belongs to it and is dropped with it.
    caller->Invoke([&] { ++calls; }, 0.2f);
    Object::DestroyImmediate(go);
    RunFor(1.f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Invoker::PendingCount(), 0u);
}

TEST_F(InvokeTest, CallsWaitWhileTheObjectIsInactiveAndDoNotBurstAfterwards) {
    caller->InvokeRepeating(caller->TickDelegate(), 0.1f, 0.1f);
    // Calls fall at 0.1 to 0.5. Stopping halfway to the next one keeps frame rounding from
    // changing the count of 5.
    RunFor(0.55f);
    EXPECT_EQ(caller->ticks, 5);
    go->SetActive(false);
    RunFor(2.f);
    EXPECT_EQ(caller->ticks, 5);
    go->SetActive(true);
    RunFor(0.35f);   // one call at once for the missed time, then the rhythm again
    // 5 calls from before, one for the missed time and about three in the 0.35 seconds. The bounds
    // leave room for where the last one falls among the frames. The 20 calls missed between 0.6
    // and 2.5 would lead far beyond 9.
    EXPECT_GE(caller->ticks, 8);
    EXPECT_LE(caller->ticks, 9);
}

TEST_F(InvokeTest, DueCallsRunEarliestFirstThenInSchedulingOrder) {
    std::vector<int> order;
    // Scheduled first but due last, so running in the order of scheduling alone would fail.
    caller->Invoke([&] { order.push_back(3); }, 0.3f);
    caller->Invoke([&] { order.push_back(1); }, 0.1f);
    // Same delay as the call before it, so the order of scheduling decides.
    caller->Invoke([&] { order.push_back(2); }, 0.1f);
    RunFor(0.5f);   // all three are due by the end, the first two in one frame
    EXPECT_THAT(order, ::testing::ElementsAre(1, 2, 3));
}

TEST_F(InvokeTest, ACallScheduledFromACallRunsNoEarlierThanTheNextFrame) {
    int outer = 0, inner = 0;
    caller->Invoke([&] {
        ++outer;
        // Due at once, yet it must wait a frame. Otherwise a call that schedules itself with no
        // delay would keep the frame from ending.
        caller->Invoke([&] { ++inner; }, 0.f);
    }, 0.f);
    Step();
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 0);
    Step();
    EXPECT_EQ(inner, 1);
}

TEST_F(InvokeTest, CallsThatScheduleTheNextReuseTheirSlots) {
    // A timer's call that starts the next one, as pooled timers do all game long: the list of
    // calls must not grow by one slot per call.
    caller->onTick = [this] { caller->Invoke(caller->TickDelegate(), 0.f); };
    caller->Invoke(caller->TickDelegate(), 0.f);
    Step(10);
    const Testing::AllocationCounter allocations;
    Step(5000);
    EXPECT_EQ(caller->ticks, 5010);
    EXPECT_EQ(Invoker::PendingCount(), 1u);
    if (HeapCount::counting()) {
        EXPECT_EQ(allocations.count(), 0u);
    }
}

TEST_F(InvokeTest, UnknownMethodsWarnAndThrowingCallsAreLogged) {
    caller->Invoke("Missing", 0.f);
    caller->Invoke([] { throw std::runtime_error("invoke failed"); }, 0.f);
    // An int is not a std::exception and has no message, so it is logged as "unknown exception".
    caller->Invoke([] { throw 7; }, 0.f);
    // Scheduled after the three that go wrong and due in the same frame, so it runs only if none
    // of them stops the pass.
    caller->Invoke("Fire", 0.f);
    EXPECT_NO_THROW(Step());
    EXPECT_TRUE(Logged("Trying to Invoke method: Missing couldn't be called.", LogType::Warning));
    EXPECT_TRUE(Logged("invoke failed", LogType::Exception));
    EXPECT_TRUE(Logged("unknown exception", LogType::Exception));
    EXPECT_EQ(caller->fired, 1);
    caller->Invoke("Fire", 0.f);   // the scheduler still works afterwards
    Step();
    EXPECT_EQ(caller->fired, 2);
}

}  // namespace
