// Coroutines on behaviours: every awaitable, where in the frame they resume, and how they stop.
#include "tests/platform/core/ProbeTest.h"

#include "platform/core/Coroutine.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

#include <gmock/gmock.h>

#include <stdexcept>

using namespace Engine;
using Testing::Probe;
using ::testing::ElementsAre;

namespace {

// Sets a flag when the coroutine frame holding it is destroyed.
struct FrameGuard {
    // Points at a flag owned by the test, which must outlive the coroutine because the destructor
    // writes through it.
    bool* destroyed;
    ~FrameGuard() { *destroyed = true; }
};

// Counts one step at the start and one at each resume, so a full run makes count + 1 steps. The
// guard lives in the coroutine frame and reports both a normal end and a frame destroyed while
// suspended.
Coroutine Frames(int* steps, int count, bool* destroyed) {
    FrameGuard guard{destroyed};
    for (int i = 0; i < count; ++i) {
        ++*steps;
        co_await NextFrame();
    }
    ++*steps;
}

Coroutine Traced(Testing::Trace* trace) {
    trace->push_back("co.begin");
    co_await NextFrame();
    trace->push_back("co.nextFrame");
    co_await WaitForEndOfFrame();
    trace->push_back("co.endOfFrame");
}

class CoroutineTest : public Testing::ProbeTest {
protected:
    // Clearing the trace last drops whatever setting up the host has logged, so tests start from
    // an empty list.
    void SetUp() override {
        ProbeTest::SetUp();
        go = GameObject::Create("host");
        host = go->AddComponent<Probe>("b");
        trace.clear();
    }
    GameObject* go = nullptr;
    Probe* host = nullptr;
};

TEST_F(CoroutineTest, RunsAtOnceThenAfterUpdateAndAtTheEndOfTheFrame) {
    // One frame goes by first, so that first-frame calls do not mix with the order checked below.
    Step();
    trace.clear();
    host->StartCoroutine(Traced(&trace));
    // StartCoroutine itself runs the body up to its first await, before any frame has passed.
    EXPECT_THAT(trace, ElementsAre("co.begin"));
    Step();
    EXPECT_THAT(trace, ElementsAre("co.begin", "b.FixedUpdate", "b.Update", "co.nextFrame", "b.LateUpdate", "co.endOfFrame"));
}

TEST_F(CoroutineTest, NextFrameResumesOncePerFrame) {
    int steps = 0;
    bool destroyed = false;
    const CoroutineHandle h = host->StartCoroutine(Frames(&steps, 3, &destroyed));
    EXPECT_TRUE(CoroutineRunner::IsRunning(h));
    EXPECT_EQ(steps, 1);
    Step();
    EXPECT_EQ(steps, 2);
    Step(2);
    // With a count of 3, the start makes step 1 and three frames make steps 2, 3 and 4; the last
    // of them ends the coroutine.
    EXPECT_EQ(steps, 4);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(CoroutineRunner::IsRunning(h));
}

// Records unscaled time on resuming, so scaled and realtime waits can be measured on the same
// clock.
Coroutine WaitSeconds(float seconds, bool real, float* resumedAt) {
    if (real) co_await WaitForSecondsRealtime(seconds);
    else co_await WaitForSeconds(seconds);
    *resumedAt = Time::unscaledTime();
}

TEST_F(CoroutineTest, SecondsAreScaledGameTimeUnlessRealtime) {
    struct Case { float scale; bool real; float seconds; float expected; };
    // At scale 0.5, half a second of game time takes one real second. At scale 0 a game-time wait
    // would never end, so that case uses the realtime one, which ignores the scale.
    const Case cases[] = {{1.f, false, 0.5f, 0.5f}, {0.5f, false, 0.5f, 1.f}, {0.f, true, 0.5f, 0.5f}, {2.f, true, 1.f, 1.f}};
    for (const Case& c : cases) {
        // The expected values are absolute times, so each case needs a clock that starts again
        // from zero.
        FrameLoop::Reset();
        GameObject* g = GameObject::Create("g");
        Probe* p = g->AddComponent<Probe>();
        Time::SetTimeScale(c.scale);
        float resumedAt = -1.f;
        p->StartCoroutine(WaitSeconds(c.seconds, c.real, &resumedAt));
        RunFor(3.f);
        // A wait can end only on a frame, so the result may be late by one frame of 1/60 second,
        // plus rounding. A wait that never ended would leave -1 here.
        EXPECT_NEAR(resumedAt, c.expected, 1.f / 60.f + 1e-4f) << "scale " << c.scale << (c.real ? " real" : " game");
    }
}

// Both branches wait for the same thing, the flag becoming true, with the predicate inverted for
// WaitWhile.
Coroutine WaitFlag(const bool* flag, bool until, int* done) {
    if (until) co_await WaitUntil([flag] { return *flag; });
    else co_await WaitWhile([flag] { return !*flag; });
    ++*done;
}

TEST_F(CoroutineTest, UntilAndWhileWaitForTheirPredicate) {
    bool flag = false;
    int done = 0;
    host->StartCoroutine(WaitFlag(&flag, true, &done));
    host->StartCoroutine(WaitFlag(&flag, false, &done));
    Step(5);
    EXPECT_EQ(done, 0);
    flag = true;
    Step();
    EXPECT_EQ(done, 2);
}

// The first operation is borrowed and must outlive the wait. The second is owned by the coroutine
// and moved into its awaitable, so the wait itself has to keep it alive.
Coroutine AwaitOperation(AsyncOperation* op, std::shared_ptr<AsyncOperation> shared, int* done) {
    co_await *op;
    ++*done;
    co_await WaitFor(std::move(shared));
    ++*done;
}

TEST_F(CoroutineTest, AsynchronousOperationsResumeOnceDone) {
    AsyncOperation op;
    auto shared = std::make_shared<AsyncOperation>();
    std::weak_ptr<AsyncOperation> weak = shared;
    int done = 0;
    // The test gives up its only strong reference here, and from now on the weak pointer tells
    // whether the coroutine side still holds the operation.
    host->StartCoroutine(AwaitOperation(&op, std::move(shared), &done));
    Step(3);
    EXPECT_EQ(done, 0);
    op.Finish();
    Step();
    EXPECT_EQ(done, 1);
    ASSERT_FALSE(weak.expired());   // kept alive while awaited
    weak.lock()->Finish();
    Step();
    EXPECT_EQ(done, 2);
    // The coroutine has ended and taken the last reference with it.
    EXPECT_TRUE(weak.expired());
}

// With zero frames the body never suspends and ends within the call that started it.
Coroutine Child(Testing::Trace* trace, int frames) {
    trace->push_back("child.begin");
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    trace->push_back("child.end");
}

// The markers on both sides of the nested await show on which frame, and at which point of it,
// control comes back from the child.
Coroutine Parent(Testing::Trace* trace, int childFrames) {
    trace->push_back("parent.begin");
    co_await Child(trace, childFrames);
    trace->push_back("parent.after");
    co_await NextFrame();
    trace->push_back("parent.end");
}

TEST_F(CoroutineTest, ParentGoesOnWhenItsNestedCoroutineEnds) {
    Step();
    trace.clear();
    host->StartCoroutine(Parent(&trace, 2));
    EXPECT_THAT(trace, ElementsAre("parent.begin", "child.begin"));
    Step();
    // The two markers from the start are still in the list, and the child has used up only its
    // first of two frames, so it adds nothing.
    EXPECT_EQ(trace.size(), 5u);   // + FixedUpdate, Update, LateUpdate
    trace.clear();
    Step();   // the child ends after Update, and the parent goes on right there
    EXPECT_THAT(trace, ElementsAre("b.FixedUpdate", "b.Update", "child.end", "parent.after", "b.LateUpdate"));
    trace.clear();
    Step();
    EXPECT_THAT(trace, ElementsAre("b.FixedUpdate", "b.Update", "parent.end", "b.LateUpdate"));
}

TEST_F(CoroutineTest, ANestedCoroutineThatEndsAtOnceDoesNotCostAFrame) {
    host->StartCoroutine(Parent(&trace, 0));
    // All four markers appear without a Step: the parent passes straight through the finished
    // child and first suspends at its own NextFrame.
    EXPECT_THAT(trace, ElementsAre("parent.begin", "child.begin", "child.end", "parent.after"));
}

TEST_F(CoroutineTest, StopsWhenItsBehaviourIsDestroyedOrItsObjectDeactivated) {
    // Each case gives a way to stop and whether it ends the coroutine. Disabling only the
    // behaviour is the one that does not, and switching the object off and on again does not
    // revive what was stopped.
    struct Case { const char* name; std::function<void(GameObject*, Probe*)> stop; bool stops; };
    const Case cases[] = {
        {"DestroyImmediate", [](GameObject* g, Probe*) { Object::DestroyImmediate(g); }, true},
        {"Destroy", [](GameObject* g, Probe*) { Object::Destroy(g); }, true},
        {"DestroyComponent", [](GameObject*, Probe* p) { Object::DestroyImmediate(p); }, true},
        {"Deactivate", [](GameObject* g, Probe*) { g->SetActive(false); }, true},
        {"DeactivateParent", [](GameObject* g, Probe*) { g->transform()->parent()->gameObject()->SetActive(false); }, true},
        {"OffAndOnAgain", [](GameObject* g, Probe*) { g->SetActive(false); g->SetActive(true); }, true},
        {"DisableBehaviourOnly", [](GameObject*, Probe* p) { p->SetEnabled(false); }, false},
        {"StopAllCoroutines", [](GameObject*, Probe* p) { p->StopAllCoroutines(); }, true},
    };
    for (const Case& c : cases) {
        GameObject* parent = GameObject::Create("parent");
        GameObject* g = GameObject::Create("g");
        g->transform()->SetParent(parent->transform());
        Probe* p = g->AddComponent<Probe>();
        int steps = 0;
        bool destroyed = false;
        p->StartCoroutine(Frames(&steps, 100, &destroyed));
        Step();
        c.stop(g, p);
        Step();
        if (c.stops) {
            EXPECT_TRUE(destroyed) << c.name;
            // Start and first frame make 2 steps. The bound of 3 leaves room for one more in the
            // frame after the stop, where a coroutine that goes on must have exactly 3.
            EXPECT_LE(steps, 3) << c.name;
        } else {
            EXPECT_FALSE(destroyed) << c.name;
            EXPECT_EQ(steps, 3) << c.name;
        }
        // Destroying the parent also ends the coroutine that only had its behaviour disabled. This
        // has to happen inside the loop, because the coroutine writes to locals of this iteration.
        Object::DestroyImmediate(parent);
        EXPECT_TRUE(destroyed) << c.name;
    }
    EXPECT_EQ(CoroutineRunner::RunningCount(), 0u);
}

// The first coroutine keeps the single step it made on starting, while the second makes 1 + 3 = 4.
// Stopping a stopped handle or an empty one does nothing and leaves the second running.
TEST_F(CoroutineTest, StopCoroutineByHandle) {
    int a = 0, b = 0;
    bool da = false, db = false;
    const CoroutineHandle ha = host->StartCoroutine(Frames(&a, 100, &da));
    host->StartCoroutine(Frames(&b, 100, &db));
    host->StopCoroutine(ha);
    EXPECT_TRUE(da);
    Step(3);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 4);
    host->StopCoroutine(ha);            // already stopped
    host->StopCoroutine(CoroutineHandle{});
    EXPECT_FALSE(db);
    host->StopAllCoroutines();   // before the locals it writes to go
    EXPECT_TRUE(db);
}

// Ends its own coroutine from within, in one of three ways. After mode 0 neither self nor victim
// may be touched, so the rest uses only the pointers to the test's counters and flags.
Coroutine SelfDestructing(Probe* self, GameObject* victim, int mode, int* stepsAfter, bool* destroyed) {
    FrameGuard guard{destroyed};
    co_await NextFrame();
    switch (mode) {
        case 0: Object::DestroyImmediate(victim); break;   // its own object, from inside
        case 1: self->StopAllCoroutines(); break;
        case 2: victim->SetActive(false); break;
    }
    ++*stepsAfter;   // the step in progress finishes
    co_await NextFrame();
    ++*stepsAfter;   // never reached
}

// Its own increment must not be reached: stopping the inner coroutine takes the outer one along
// instead of resuming it.
Coroutine NestedSelfDestruct(Probe* self, GameObject* victim, int mode, int* stepsAfter, bool* destroyed, bool* outerDestroyed) {
    FrameGuard guard{outerDestroyed};
    co_await SelfDestructing(self, victim, mode, stepsAfter, destroyed);
    ++*stepsAfter;
}

TEST_F(CoroutineTest, ACoroutineThatStopsItsOwnBehaviourFinishesItsStepAndGoes) {
    for (int mode = 0; mode < 3; ++mode) {
        for (bool nested : {false, true}) {
            GameObject* g = GameObject::Create("g");
            Probe* p = g->AddComponent<Probe>();
            int stepsAfter = 0;
            // Without an outer coroutine its flag starts out true, so the same check serves both
            // variants.
            bool destroyed = false, outerDestroyed = !nested;
            if (nested) p->StartCoroutine(NestedSelfDestruct(p, g, mode, &stepsAfter, &destroyed, &outerDestroyed));
            else p->StartCoroutine(SelfDestructing(p, g, mode, &stepsAfter, &destroyed));
            Step(3);
            EXPECT_EQ(stepsAfter, 1) << "mode " << mode << (nested ? " nested" : "");
            EXPECT_TRUE(destroyed) << "mode " << mode;
            EXPECT_TRUE(outerDestroyed) << "mode " << mode;
            // Mode 0 has already destroyed the object; the other modes leave it for the test to
            // remove.
            if (mode != 0) Object::DestroyImmediate(g);
        }
    }
    EXPECT_EQ(CoroutineRunner::RunningCount(), 0u);
}

Coroutine Throwing(int* before) {
    ++*before;
    co_await NextFrame();
    throw std::runtime_error("coroutine failed");
}

TEST_F(CoroutineTest, ExceptionsAreLoggedAndEndOnlyTheirCoroutine) {
    int before = 0, steps = 0;
    bool destroyed = false, flag = false;
    host->StartCoroutine(Throwing(&before));
    host->StartCoroutine(WaitFlag(&flag, true, &steps));
    int framesSteps = 0;
    host->StartCoroutine(Frames(&framesSteps, 10, &destroyed));
    // The lambda is a temporary that is gone while its coroutine is still suspended. It captures
    // nothing, since captures live in the lambda object and not in the coroutine frame.
    host->StartCoroutine([]() -> Coroutine {
        co_await WaitUntil([]() -> bool { throw std::logic_error("predicate failed"); });
    }());
    Step(2);
    EXPECT_TRUE(Logged("coroutine failed", LogType::Exception));
    EXPECT_TRUE(Logged("predicate failed", LogType::Exception));
    // One step at the start and one in each of the two frames: the failures beside it did not
    // disturb this coroutine.
    EXPECT_EQ(framesSteps, 3);
    EXPECT_EQ(CoroutineRunner::RunningCount(), 2u);   // the flag waiter and the frame counter
    // The remaining coroutines point at locals of this test and must go before those do.
    host->StopAllCoroutines();
}

TEST_F(CoroutineTest, CannotStartOnAnInactiveObject) {
    go->SetActive(false);
    int steps = 0;
    bool destroyed = false;
    const CoroutineHandle h = host->StartCoroutine(Frames(&steps, 3, &destroyed));
    EXPECT_FALSE(h);
    // Frames has been called by the time StartCoroutine refuses, so zero steps also shows that a
    // coroutine's body waits to be started. Its guard was never built, which is why the destroyed
    // flag is not checked.
    EXPECT_EQ(steps, 0);   // never ran
    EXPECT_EQ(CoroutineRunner::RunningCount(), 0u);
    EXPECT_TRUE(Logged("Coroutine couldn't be started because the game object 'host' is inactive!", LogType::Warning));
}

// Reads the progress while activation is still held back, then allows it and waits for the load to
// finish. Allowing it first would make the value read depend on how far the load had come.
Coroutine LoadAndWait(std::shared_ptr<AsyncOperation> op, float* progressSeen, int* done) {
    co_await NextFrame();
    *progressSeen = op->progress();
    op->allowSceneActivation = true;
    co_await *op;
    ++*done;
}

TEST_F(CoroutineTest, AwaitsASceneLoad) {
    SceneManager::SetBuildList({{"menu", nullptr}, {"game", nullptr}});
    auto op = SceneManager::LoadSceneAsync("game");
    op->allowSceneActivation = false;
    // The host must survive the change of scene, or its coroutine would be stopped before the load
    // is done.
    SceneManager::DontDestroyOnLoad(go);
    float progress = 0.f;
    int done = 0;
    host->StartCoroutine(LoadAndWait(op, &progress, &done));
    Step(3);
    // While activation is not allowed, a load stops at 0.9; the rest comes with the activation.
    EXPECT_FLOAT_EQ(progress, 0.9f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "game");
}

}  // namespace
