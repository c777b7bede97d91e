// The frame loop's cost per behaviour: 10,000 idle behaviours stepped through whole frames, against
// the same 10,000 objects called through one virtual method each on a plain dense array.
#include "platform/core/Behaviour.h"
#include "platform/core/FrameLoop.h"
#include "platform/host/HeadlessHost.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kBehaviours = 10'000;

// Overrides nothing: what most components of a scene look like to the loop.
class Idle : public Engine::Behaviour {};

// Overrides Update only, so the loop has real work for each of them.
class Ticking : public Engine::Behaviour {
public:
    void Update() override { benchmark::DoNotOptimize(++ticks); }
    int ticks = 0;
};

// Seconds per behaviour per frame (shown with an SI prefix: "9.5n" is 9.5 ns).
void PerBehaviour(benchmark::State& state) {
    state.counters["per_behaviour"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <class T>
void FillWorld(int count) {
    // Ten behaviours per object, as a scene with a few components per object would have.
    for (int i = 0; i < count; i += 10) {
        Engine::GameObject* go = Engine::GameObject::Create("b");
        for (int k = 0; k < 10; ++k) go->AddComponent<T>();
    }
}

template <class T>
void BM_FrameLoop(benchmark::State& state) {
    Engine::HeadlessHost host;
    FillWorld<T>(static_cast<int>(state.range(0)));
    host.Step(2);   // every Start has run
    for (auto _ : state) host.Step();
    PerBehaviour(state);
}

// Baseline: one virtual call per object per frame on a dense array of pointers to heap objects.
struct Plain {
    virtual ~Plain() = default;
    virtual void Update() {}
};
struct PlainTicking : Plain {
    void Update() override { benchmark::DoNotOptimize(++ticks); }
    int ticks = 0;
};

template <class T>
void BM_PlainArray(benchmark::State& state) {
    std::vector<std::unique_ptr<Plain>> objects;
    for (int64_t i = 0; i < state.range(0); ++i) objects.push_back(std::make_unique<T>());
    for (auto _ : state) {
        for (auto& o : objects) o->Update();
        benchmark::ClobberMemory();
    }
    PerBehaviour(state);
}

}  // namespace

BENCHMARK(BM_FrameLoop<Idle>)->Name("FrameLoopIdle")->Arg(kBehaviours);
BENCHMARK(BM_PlainArray<Plain>)->Name("FrameLoopIdle/baseline")->Arg(kBehaviours);
BENCHMARK(BM_FrameLoop<Ticking>)->Name("FrameLoopUpdate")->Arg(kBehaviours);
BENCHMARK(BM_PlainArray<PlainTicking>)->Name("FrameLoopUpdate/baseline")->Arg(kBehaviours);
