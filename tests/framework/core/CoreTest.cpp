/*
 * Drives Core's static interface from a test world in which Step stands for frames. Callbacks
 * queued with Invoke wait for Core's next step, and coroutines handed to StartTask run on the Core
 * object until they are stopped or that object goes. Most tests first call Core::instance(),
 * because Invoke refuses calls while no Core exists, then queue calls, step, and compare the
 * shared `ran` list with the expected order. The later tests destroy a Core at awkward moments to
 * fix who owns the queue and what is dropped with it.
 */
#include "framework/core/Core.h"
#include "platform/core/Coroutine.h"
#include "tests/support/EngineTest.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Engine::GameObject;
using Framework::Core;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CoreTest : public Testing::EngineTest {
protected:
    // A call that records its argument (an int) in `ran`.
    Framework::ObjectCallback Record() {
        // The cast needs an argument that is exactly an int; another type would throw
        // std::bad_any_cast inside Core's step.
        return [this](const std::any& arg) { ran.push_back(std::any_cast<int>(arg)); };
    }
    std::vector<int> ran;
};

// Records each Update, to show the frame goes on around Core's step.
class Ticker : public Engine::Behaviour {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

// The refused call must not be kept for later: argument 1 stays absent even after a Core exists
// and two frames have passed.
TEST_F(CoreTest, InvokeBeforeAnyCoreExistsIsRefusedAndNeverRuns) {
    EXPECT_FALSE(Core::Invoke(Record(), 1));
    Core::instance();
    Step(2);
    EXPECT_THAT(ran, IsEmpty());
    EXPECT_TRUE(Core::Invoke(Record(), 2));
    Step();
    EXPECT_THAT(ran, ElementsAre(2));
}

TEST_F(CoreTest, QueuedCallsRunInTheNextStepOldestFirstWithTheirArguments) {
    Core::instance();
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(Core::Invoke(Record(), i));
    EXPECT_TRUE(Core::Invoke({}, 99));   // an empty callback is accepted and dropped
    EXPECT_THAT(ran, IsEmpty());
    Step();
    EXPECT_THAT(ran, ElementsAre(1, 2, 3));
    Step();
    EXPECT_THAT(ran, ElementsAre(1, 2, 3));
}

// The queue holds the first call and 2 when the step starts. The first call appends 3 behind 2,
// and the step goes on until nothing is left, which gives 1, 2, 3 in one frame.
TEST_F(CoreTest, ACallQueuedByACallRunsInTheSameStep) {
    Core::instance();
    Core::Invoke([this](const std::any&) {
        ran.push_back(1);
        Core::Invoke([this](const std::any&) { ran.push_back(3); });
    });
    Core::Invoke(Record(), 2);
    Step();
    EXPECT_THAT(ran, ElementsAre(1, 2, 3));
}

// One throwing call ends the queue's work for that frame only. Call 1 has run, the throwing call
// is used up, and 3 stays queued, while the ticker still gets its Update.
TEST_F(CoreTest, AThrowingCallIsLoggedTheFrameGoesOnAndTheCallsBehindItWait) {
    Core::instance();
    Ticker* ticker = GameObject::Create("ticker")->AddComponent<Ticker>();
    Core::Invoke(Record(), 1);
    Core::Invoke([](const std::any&) { throw std::runtime_error("call failed"); });
    Core::Invoke(Record(), 3);
    Step();
    EXPECT_THAT(ran, ElementsAre(1));
    EXPECT_TRUE(Logged("call failed", Engine::LogType::Exception));
    EXPECT_EQ(ticker->updates, 1);

    // The lock was released: another thread gets its call in without waiting for the main one.
    std::atomic<bool> accepted{false};
    // The call comes from a second thread because a lock that its holder may take again would let
    // the main thread through even if it were still held.
    std::thread producer([&] { accepted = Core::Invoke(Record(), 4); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!accepted && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    ASSERT_TRUE(accepted) << "the queue's lock is still held";
    producer.join();

    Step();
    // 3 was already waiting when 4 came in, so it keeps its place; the call that threw is not
    // tried again.
    EXPECT_THAT(ran, ElementsAre(1, 3, 4));
}

TEST_F(CoreTest, DestroyingCoreDropsQueuedCallsAndRefusesNewOnes) {
    Core::instance();
    auto captured = std::make_shared<int>(0);
    // The queued lambda holds a second reference to `captured`, so a use count back at 1 shows
    // that the queue let go of the callback itself and did not merely skip it.
    Core::Invoke([this, captured](const std::any&) { ran.push_back(1); });
    GameObject::DestroyImmediate(Core::instance()->gameObject());
    EXPECT_EQ(captured.use_count(), 1) << "a dropped call's state is released";
    EXPECT_FALSE(Core::Invoke(Record(), 2));

    // This makes a fresh Core, which must not inherit the call queued for the destroyed one.
    Core::instance();
    Step();
    EXPECT_THAT(ran, IsEmpty());
}

// The first call removes the Core whose step is running it. The step must then stop without
// touching the rest of the queue: 2 is dropped, and 3 is refused because no Core is left.
TEST_F(CoreTest, ACallMayDestroyCoreWhileItsStepRuns) {
    Core::instance();
    Core::Invoke([](const std::any&) { GameObject::DestroyImmediate(Core::instance()->gameObject()); });
    Core::Invoke(Record(), 2);
    Step();
    EXPECT_THAT(ran, IsEmpty());
    EXPECT_FALSE(Core::Invoke(Record(), 3));
}

// Only the Core that holds the dispatcher matters to the queue. Destroying the second one leaves
// call 1 in place and Invoke still accepting. Destroying the first leaves a gap in which 3 is
// refused, until the third Core's own step claims the dispatcher and 4 is accepted.
TEST_F(CoreTest, ASecondCoreNeitherReplacesNorDropsTheQueueAndTakesOverWhenTheFirstGoes) {
    Core* first = Core::instance();
    Core* second = GameObject::Create("another")->AddComponent<Core>();
    Core::Invoke(Record(), 1);
    GameObject::DestroyImmediate(second->gameObject());
    EXPECT_TRUE(Core::Invoke(Record(), 2));
    Step();
    EXPECT_THAT(ran, ElementsAre(1, 2));

    Core* third = GameObject::Create("third")->AddComponent<Core>();
    GameObject::DestroyImmediate(first->gameObject());
    EXPECT_FALSE(Core::Invoke(Record(), 3));
    Step();   // the remaining Core takes the dispatcher over in its step
    EXPECT_EQ(Core::instance(), third);
    EXPECT_TRUE(Core::Invoke(Record(), 4));
    Step();
    EXPECT_THAT(ran, ElementsAre(1, 2, 4));
}

// Never finishes by itself. It counts before its first wait, so starting it already adds 1, and
// the int behind `frames` has to outlive the task.
Engine::Coroutine CountFrames(int* frames) {
    for (;;) {
        ++*frames;
        co_await Engine::NextFrame();
    }
}

TEST_F(CoreTest, TasksRunOnCoreAndStopWhenItsObjectIsDestroyed) {
    int frames = 0;
    // No Core was asked for beforehand: starting a task is enough to have one.
    const Engine::CoroutineHandle task = Core::StartTask(CountFrames(&frames));
    ASSERT_TRUE(task);
    Step(3);
    EXPECT_EQ(frames, 4);   // the first step runs at once
    GameObject::DestroyImmediate(Core::instance()->gameObject());
    Step(3);
    EXPECT_EQ(frames, 4);
}

// Both counters reach 1 at the start. Stopping the first task freezes `a` there, while two frames
// take `b` to 3.
TEST_F(CoreTest, StopTaskEndsOneTask) {
    int a = 0, b = 0;
    const Engine::CoroutineHandle first = Core::StartTask(CountFrames(&a));
    Core::StartTask(CountFrames(&b));
    Core::StopTask(first);
    Step(2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
}

}  // namespace
