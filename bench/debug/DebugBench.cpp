// A headless 540 × 960 frame with the developer overlay expanded on its console page holding 100
// log entries (the list full, so each new line drops one), against the same frame with the
// overlay's host hidden.
//   OverlayFrame/100            the frame with the overlay shown (counter: allocations per frame)
//   OverlayFrame/baseline/100   the frame with it hidden
#include "bench/support/HeapCount.h"
#include "framework/debug/DebugConsole.h"
#include "framework/debug/DebugSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/gui/GUIModule.h"
#include "platform/gui/GUISystem.h"
#include "platform/host/HeadlessHost.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace Engine;

namespace {

HeadlessHost::Options WithGUI() {
    HeadlessHost::Options o;
    o.modules = {&GUIModule()};
    return o;
}

struct OverlayWorld {
    HeadlessHost host{WithGUI()};
    Framework::DebugConsole* console = nullptr;

    explicit OverlayWorld(int entries, bool shown) {
        Debug::SetConsoleEnabled(false);
        console = Framework::DebugSystem::Add<Framework::DebugConsole>("Console");
        host.Step();
        Click(">");
        Click("Console");
        for (int i = 0; i < entries; ++i) Debug::Log("entry " + std::to_string(i) + " of the console page");
        host.Step(5);
        Framework::DebugSystem::instance()->gameObject()->SetActive(shown);
        host.Step(5);
    }
    ~OverlayWorld() {
        Engine::Object::DestroyImmediate(Framework::DebugSystem::instance()->gameObject());
        Debug::SetConsoleEnabled(true);
    }
    void Click(const char* text) {
        const GUIControl* c = GUISystem::FindControl(text);
        if (!c) return;
        host.Press(c->center());
        host.Step();
        host.Release(c->center());
        host.Step(2);
    }
};

void Frame(benchmark::State& state, bool shown) {
    OverlayWorld world(static_cast<int>(state.range(0)), shown);
    size_t allocations = 0;
    for (auto _ : state) {
        const size_t before = Bench::ThreadAllocations();
        world.host.Step();
        allocations += Bench::ThreadAllocations() - before;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["entries"] = static_cast<double>(world.console->entries().size());
}

void BM_OverlayShown(benchmark::State& state) { Frame(state, true); }
void BM_OverlayHidden(benchmark::State& state) { Frame(state, false); }

}  // namespace

BENCHMARK(BM_OverlayShown)->Name("OverlayFrame")->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlayHidden)->Name("OverlayFrame/baseline")->Arg(100)->Unit(benchmark::kMicrosecond);
