// A headless frame in which a finger drags across a 500 × 300 view of 20 pages of 500 units,
// back and forth past both ends (so the paged view wraps), with one toggle per page.
//   ScrollPageDrag/20            the paged view (UIScrollPage)
//   ScrollPageDrag/baseline/20   the same view, pages and finger with the plain scroll view
#include "bench/support/HeapCount.h"
#include "framework/ui/UIScrollPage.h"
#include "framework/ui/UISystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/host/HeadlessHost.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/DefaultControls.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace Engine;

namespace {

// Builds a canvas with one horizontal scroll view, puts a finger down on it and keeps that finger
// moving, one touch event and one host step per frame. Drag picks the paged or the plain view,
// warms the world up, then times Frame and counts its allocations. The finger and its step live in
// the world, so the timed frames carry on the same unbroken drag that the warm-up began.
struct PagesWorld {
    // Held by pointer because the screen size is filled into the options in the constructor body,
    // before the host can be made.
    std::unique_ptr<HeadlessHost> host;
    Vector2 finger{540.f, 960.f};
    float step = 24.f;

    PagesWorld(int pages, bool paged) {
        Debug::SetConsoleMinimum(LogType::Warning);
        HeadlessHost::Options o;
        o.width = 1080;
        o.height = 1920;
        host = std::make_unique<HeadlessHost>(o);
        Canvas* canvas = DefaultControls::CreateCanvas("UI", {540.f, 960.f});
        canvas->gameObject()->AddComponent<Framework::UISystem>();
        DefaultControls::CreateEventSystem();
        Image* view = DefaultControls::CreateImage(canvas->transform(), "pages", {500.f, 300.f});
        // The dots and the toggle are made for the plain view as well, so both variants start from
        // the same objects.
        RectTransform* dots = DefaultControls::CreateUIObject("dots", view->transform(), {500.f, 40.f});
        dots->gameObject()->AddComponent<ToggleGroup>();
        Toggle* dot = DefaultControls::CreateToggle(view->transform(), "dot", "", {40.f, 40.f});
        dot->gameObject()->SetActive(false);
        RectTransform* content = DefaultControls::CreateUIObject("content", view->transform(), {500.f * static_cast<float>(pages), 300.f});
        content->SetPivot({0.f, 0.5f});
        for (int i = 0; i < pages; ++i) {
            Image* page = DefaultControls::CreateImage(content, "page" + std::to_string(i), {480.f, 280.f});
            // Spaces the pages 500 units apart, symmetrically about zero: with 20 pages, page 0
            // sits at -4750 and page 19 at 4750. Each is 480 wide, which leaves a gap of 20.
            static_cast<RectTransform*>(page->transform())->SetAnchoredPosition({-250.f * static_cast<float>(pages) + 250.f + 500.f * static_cast<float>(i), 0.f});
        }
        ScrollRect* scroll = paged ? view->gameObject()->AddComponent<Framework::UIScrollPage>()
                                   : view->gameObject()->AddComponent<ScrollRect>();
        scroll->SetContent(content);
        scroll->vertical = false;
        host->Step(3);
        // The touch begins after the first frames have run and is never ended, so every later
        // Moved event continues this one drag.
        Input::QueueTouch(0, TouchPhase::Began, finger);
        host->Step();
    }
    void Frame() {
        // Tested before the move, so the finger overshoots by one step: it climbs from 900 to 924,
        // turns, and later turns again at 156. The next position is back inside the limits, so the
        // sign does not flip twice. A full trip there and back takes 64 frames.
        if (finger.x > 900.f || finger.x < 180.f) step = -step;   // back and forth across the view
        finger.x += step;
        Input::QueueTouch(0, TouchPhase::Moved, finger);
        host->Step();
    }
};

void Drag(benchmark::State& state, bool paged) {
    PagesWorld world(static_cast<int>(state.range(0)), paged);
    for (int i = 0; i < 200; ++i) world.Frame();   // warm: every wrap seen once
    size_t allocations = 0;
    for (auto _ : state) {
        // Read right around the frame, so allocations made by the benchmark loop itself stay out
        // of the count.
        const size_t before = Bench::ThreadAllocations();
        world.Frame();
        allocations += Bench::ThreadAllocations() - before;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_PagedDrag(benchmark::State& state) { Drag(state, true); }
void BM_PlainDrag(benchmark::State& state) { Drag(state, false); }

}  // namespace

BENCHMARK(BM_PagedDrag)->Name("ScrollPageDrag")->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainDrag)->Name("ScrollPageDrag/baseline")->Arg(20)->Unit(benchmark::kMicrosecond);
