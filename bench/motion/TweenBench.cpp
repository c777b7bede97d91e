// 1,000 running tweens advanced one frame, against the same interpolation as a plain loop.
#include "bench/support/HeapCount.h"
#include "platform/core/GameObject.h"
#include "platform/host/HeadlessHost.h"
#include "platform/tween/Tweens.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace Engine;

namespace {

// Moves a set of transforms back and forth between their start and an end point, once through
// Tweens and once through a loop over plain structs. EndOf and DurationOf derive each motion from
// its index, so both runs get the same mix. Every timed iteration advances the motions by kFrame,
// and none of them finishes, so the load stays constant however many iterations are run.
constexpr float kFrame = 1.f / 60.f;

std::vector<Transform*> MakeTargets(int count) {
    std::vector<Transform*> targets;
    for (int i = 0; i < count; ++i) targets.push_back(GameObject::Create("target")->transform());
    return targets;
}

Vector3 EndOf(int i) { return {static_cast<float>(i % 7), 2.f, static_cast<float>(i % 11)}; }
// Durations run from 0.5 to 0.99 seconds, which spreads the turning points over different frames.
// Target 123 gets 0.5 + 0.23 = 0.73.
float DurationOf(int i) { return 0.5f + 0.01f * static_cast<float>(i % 50); }

// Endless yoyo moves with the default ease, as the platforms bob.
void BM_TweenUpdate(benchmark::State& state) {
    HeadlessHost host;
    const int count = static_cast<int>(state.range(0));
    std::vector<Transform*> targets = MakeTargets(count);
    for (int i = 0; i < count; ++i)
        Tweens::LocalMove(targets[static_cast<size_t>(i)], EndOf(i), DurationOf(i))->SetLoops(-1, LoopType::Yoyo);
    Tweens::Update(kFrame, kFrame);   // every tween takes its start value
    // Taken after the first update, so the cost of creating and starting the tweens is not
    // counted.
    const size_t heapBefore = Bench::ThreadAllocations();
    for (auto _ : state) Tweens::Update(kFrame, kFrame);
    state.counters["allocs/frame"] =
        static_cast<double>(Bench::ThreadAllocations() - heapBefore) / static_cast<double>(state.iterations());
    state.counters["tweens"] = Tweens::activeCount();
}

// The same motion written out by hand: no pool, no handles, no targets to check.
void BM_TweenUpdateBaseline(benchmark::State& state) {
    HeadlessHost host;
    const int count = static_cast<int>(state.range(0));
    std::vector<Transform*> targets = MakeTargets(count);
    struct Motion {
        Transform* target;
        Vector3 from, change;
        float duration;
        double elapsed;
    };
    std::vector<Motion> motions;
    for (int i = 0; i < count; ++i) {
        Transform* t = targets[static_cast<size_t>(i)];
        motions.push_back({t, t->localPosition(), EndOf(i) - t->localPosition(), DurationOf(i), 0.0});
    }
    for (auto _ : state) {
        for (Motion& m : motions) {
            m.elapsed += kFrame;
            // Whole passes are split off and odd ones run backwards. With a duration of 0.5 and
            // 0.6 elapsed, loops is 1 and t is 0.2, which the yoyo turns into 0.8; the quadratic
            // ease-out then gives 1 - 0.2 * 0.2 = 0.96 of the change.
            const double loops = std::floor(m.elapsed / m.duration);
            float t = static_cast<float>((m.elapsed - loops * m.duration) / m.duration);
            if (static_cast<int64_t>(loops) & 1) t = 1.f - t;
            const float eased = 1.f - (1.f - t) * (1.f - t);
            m.target->SetLocalPosition(m.from + m.change * eased);
        }
        benchmark::ClobberMemory();
    }
}

}  // namespace

// The argument is the number of targets, read through state.range(0); the baseline must use the
// same one to be comparable.
BENCHMARK(BM_TweenUpdate)->Name("TweenUpdate")->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenUpdateBaseline)->Name("TweenUpdate/baseline")->Arg(1000)->Unit(benchmark::kMicrosecond);
