// Steady frames allocate nothing: idle behaviours, a repeating invoke, waiting coroutines and
// module hooks, once warmed up.
#include "tests/support/AllocationCounter.h"
#include "tests/support/EngineTest.h"

#include "platform/core/Behaviour.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/HeapCount.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>

using namespace Engine;

namespace {

// Runs a scene of a hundred empty behaviours and one busy one, which has two repeating invokes,
// three coroutines and a frame hook, and counts the heap calls made during 300 frames. Counters in
// the behaviour, a coroutine and the module prove that the work ran meanwhile. The warm-up has to
// come before the counter is created, or first-time growth would be counted. A second test checks
// the counting itself, per thread and over all threads.
class Idle : public Behaviour {};

class Busy : public Behaviour {
public:
    void Awake() override { RegisterMethod("OnTimerCallback", [this] { ++named; }); }
    void Update() override { ++updates; }
    void Tick() { ++ticks; }
    int updates = 0, ticks = 0, named = 0;
};

struct Module {
    void Run() { ++runs; }
    int runs = 0;
};

Coroutine WaitLong() { co_await WaitForSeconds(1e6f); }
Coroutine WaitFlag(const bool* flag) { co_await WaitUntil([flag] { return *flag; }); }
Coroutine EveryFrame(int* frames) {
    for (;;) {
        ++*frames;
        co_await NextFrame();
    }
}

using AllocationTest = Testing::EngineTest;

TEST_F(AllocationTest, SteadyFramesAllocateNothing) {
    for (int i = 0; i < 100; ++i) GameObject::Create("idle")->AddComponent<Idle>();
    Busy* busy = GameObject::Create("busy")->AddComponent<Busy>();
    busy->InvokeRepeating(Delegate<void()>(busy, &Busy::Tick), 0.f, 0.05f);   // member delegate: bigger than std::function's buffer
    busy->InvokeRepeating("OnTimerCallback", 0.f, 0.1f);
    bool flag = false;
    int frames = 0;
    busy->StartCoroutine(WaitLong());
    busy->StartCoroutine(WaitFlag(&flag));
    busy->StartCoroutine(EveryFrame(&frames));
    Module module;
    const uint64_t hook = FrameLoop::AddHook(FrameStage::Tweens, Delegate<void()>(&module, &Module::Run));

    Step(120);   // warm-up: scratch lists reach their size
    Input::QueueKey(KeyCode::Space, true);   // the queue has grown once
    Step();
    Input::QueueKey(KeyCode::Space, false);
    Step();

    const Testing::AllocationCounter counter;
    Step(300);
    const size_t allocations = counter.count();
    // The count is read first, so neither this removal nor the checks can add to it. The hook
    // holds the address of a local, so it must go before the test returns.
    FrameLoop::RemoveHook(hook);

    EXPECT_EQ(allocations, 0u);
    // ...and the work did happen.
    EXPECT_EQ(busy->updates, 422);
    // 120 + 1 + 1 + 300 = 422 frames last about 7.03 s at 60 a second: 140 full intervals of 0.05
    // s, and 70 of the 0.1 s used by name.
    EXPECT_GE(busy->ticks, 140);
    EXPECT_GE(busy->named, 70);
    EXPECT_GE(frames, 422);
    EXPECT_EQ(module.runs, 422);
    flag = true;
    Step();
    // The flag ends WaitFlag in the frame just stepped; WaitLong and EveryFrame are still running.
    EXPECT_EQ(CoroutineRunner::RunningCount(), 2u);
}

TEST(HeapCount, EveryAllocatorCallOfTheCallingThreadIsCountedOnce) {
    if (!HeapCount::countsMalloc()) GTEST_SKIP() << "this C library's malloc is not counted (or a sanitizer keeps its own)";
    void* volatile kept[6] = {};   // volatile: the compiler may not drop an allocation it can see freed
    const uint64_t before = HeapCount::thread(), everyThread = HeapCount::total();
    kept[0] = std::malloc(24);
    kept[1] = std::calloc(3, 8);
    // realloc takes over the first block, which is why kept[0] is absent from the frees at the
    // end.
    kept[2] = std::realloc(kept[0], 4096);
    kept[3] = std::aligned_alloc(64, 128);
    void* aligned = nullptr;
    ASSERT_EQ(posix_memalign(&aligned, 64, 256), 0);
    kept[4] = aligned;
    auto number = std::make_unique<int>(7);   // operator new goes through malloc: once, not twice
    EXPECT_EQ(HeapCount::thread() - before, 6u);
    EXPECT_GE(HeapCount::total() - everyThread, 6u);
    uint64_t onTheOther = 0;   // another thread counts its own
    // The start is read inside the new thread, so what creating it allocates stays out; the free
    // adds nothing, leaving exactly 1.
    std::thread([&onTheOther] {
        const uint64_t start = HeapCount::thread();
        void* volatile p = std::malloc(16);
        std::free(p);
        onTheOther = HeapCount::thread() - start;
    }).join();
    EXPECT_EQ(onTheOther, 1u);
    for (void* p : {kept[1], kept[2], kept[3], kept[4]}) std::free(p);
}

}  // namespace
