// A canvas of 200 widgets (160 images, 40 texts; half of them in a masked scroll view), the way a
// game screen is built, and a finger dragging across it.
//   UIFrame/200               a whole headless frame: layout of a moving widget, the finger's
//                             raycast and events, the batch, the (null) renderer
//   UIFrame/baseline/200      the same frame and finger with no canvas
//   UIBatch/200               building the canvas's draw list
//   UIBatch/baseline/200      the least that job needs: every vertex once through its matrix
//   UIRaycast/200             the event system's raycast at one point
//   UIRaycast/baseline/200    a point against 200 ready-made screen rectangles
//   UITextChange/40           a frame in which one label of 40 changes its text (counter: labels rebuilt)
//   UITextChange/baseline/40  the same frame with nothing changed
#include "platform/core/Log.h"
#include "platform/host/HeadlessHost.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DefaultControls.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace Engine;

namespace {

struct Screen200 {
    std::unique_ptr<HeadlessHost> host;
    Canvas* canvas = nullptr;
    std::vector<Text*> texts;
    std::vector<Graphic*> graphics;
    RectTransform* moving = nullptr;
    int widgets = 0;

    explicit Screen200(bool withCanvas) {
        Debug::SetConsoleMinimum(LogType::Warning);
        HeadlessHost::Options o;
        o.width = 1080;
        o.height = 1920;
        host = std::make_unique<HeadlessHost>(o);
        if (!withCanvas) return;
        canvas = DefaultControls::CreateCanvas("UI", {540.f, 960.f});
        DefaultControls::CreateEventSystem();
        ScrollRect* scroll = DefaultControls::CreateScrollView(canvas->transform(), "list", {520.f, 420.f});
        static_cast<RectTransform*>(scroll->transform())->SetAnchoredPosition({0.f, -250.f});
        scroll->content()->SetSizeDelta({0.f, 10 * 110.f});
        ++widgets;   // the scroll view's own background
        for (int p = 0; p < 20; ++p) {
            const bool inList = p >= 10;
            Transform* parent = inList ? static_cast<Transform*>(scroll->content()) : canvas->transform();
            const Vector2 at = inList ? Vector2(0.f, -55.f - 110.f * static_cast<float>(p - 10))
                                      : Vector2(-135.f + 270.f * static_cast<float>(p % 2), 430.f - 90.f * static_cast<float>(p / 2));
            Image* panel = DefaultControls::CreatePanel(parent, "panel", inList ? Vector2(480.f, 100.f) : Vector2(260.f, 84.f));
            panel->rectTransform()->SetAnchoredPosition(at);
            if (inList) panel->rectTransform()->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
            Add(panel);
            Transform* pt = panel->transform();
            Button* button = DefaultControls::CreateButton(pt, "button", "Go " + std::to_string(p), {90.f, 50.f});
            static_cast<RectTransform*>(button->transform())->SetAnchoredPosition({70.f, 0.f});
            Add(button->GetComponent<Image>());
            texts.push_back(button->GetComponentInChildren<Text>());
            graphics.push_back(texts.back());
            for (int i = 0; i < 5; ++i) {
                Image* dot = DefaultControls::CreateImage(pt, "pip", {10.f, 10.f}, Color(0.3f, 0.6f, 0.9f, 1.f));
                dot->rectTransform()->SetAnchoredPosition({-40.f + 12.f * static_cast<float>(i), -25.f});
                Add(dot);
            }
            Image* icon = DefaultControls::CreateImage(pt, "icon", {40.f, 40.f});
            icon->SetSprite(Sprites::Circle());
            icon->rectTransform()->SetAnchoredPosition({-100.f, 0.f});
            Add(icon);
            Text* caption = DefaultControls::CreateText(pt, "caption", "Level " + std::to_string(p + 1), {120.f, 40.f}, 24);
            caption->rectTransform()->SetAnchoredPosition({-30.f, 10.f});
            texts.push_back(caption);
            graphics.push_back(caption);
            widgets += 2;
        }
        // The scroll view's background was counted; its viewport has no graphic.
        moving = static_cast<RectTransform*>(canvas->transform()->GetChild(1));
        host->Step(3);   // glyphs, sprites and geometry made; pools warm
    }
    void Add(Graphic* g) {
        graphics.push_back(g);
        ++widgets;
    }
    ~Screen200() {
        host.reset();
        Input::Reset();
    }
};

// A finger pressed on the scroll view and moving up and down a little every frame.
struct Finger {
    HeadlessHost& host;
    int frame = 0;
    explicit Finger(HeadlessHost& h) : host(h) { host.Press({540.f, 500.f}); host.Step(); }
    void Move() {
        ++frame;
        Input::QueueTouch(0, TouchPhase::Moved, {540.f, 500.f + static_cast<float>((frame % 40) - 20) * 4.f});
    }
};

void BM_UIFrame(benchmark::State& state) {
    Screen200 screen(true);
    Finger finger(*screen.host);
    int frame = 0;
    for (auto _ : state) {
        finger.Move();
        screen.moving->SetAnchoredPositionY(430.f + static_cast<float>(++frame % 40));   // a widget sliding
        screen.host->Step();
    }
    state.counters["widgets"] = screen.widgets;
    state.counters["texts"] = static_cast<double>(screen.texts.size());
    state.counters["drawCommands"] = static_cast<double>(screen.canvas->drawList().commands.size());
}

void BM_UIFrameBaseline(benchmark::State& state) {
    Screen200 screen(false);
    Finger finger(*screen.host);
    for (auto _ : state) {
        finger.Move();
        screen.host->Step();
    }
}

void BM_UIBatch(benchmark::State& state) {
    Screen200 screen(true);
    for (auto _ : state) {
        screen.canvas->BuildDrawList();
        benchmark::DoNotOptimize(screen.canvas->drawList().vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(screen.canvas->drawList().vertices.size());
}

void BM_UIBatchBaseline(benchmark::State& state) {
    Screen200 screen(true);
    // The same geometry and matrices, gathered beforehand: only the transform of every vertex is left.
    struct Item {
        const UIMesh* mesh;
        Matrix4x4 toWorld;
    };
    std::vector<Item> items;
    for (Graphic* g : screen.graphics) items.push_back({&g->GetMesh(screen.canvas->scaleFactor()), g->transform()->localToWorldMatrix()});
    std::vector<UIVertex> out;
    for (auto _ : state) {
        out.clear();
        for (const Item& item : items)
            for (const UIMeshVertex& v : item.mesh->vertices())
                out.push_back({Vector3(item.toWorld * Vector4(v.position, 0.f, 1.f)), v.uv, Color32{255, 255, 255, 255}});
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_UIRaycast(benchmark::State& state) {
    Screen200 screen(true);
    std::vector<RaycastResult> hits;
    for (auto _ : state) {
        EventSystem::current()->RaycastAll({540.f, 500.f}, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["hits"] = static_cast<double>(hits.size());
}

void BM_UIRaycastBaseline(benchmark::State& state) {
    Screen200 screen(true);
    std::vector<UIRect> rects;
    for (Graphic* g : screen.graphics) {
        const auto corners = g->rectTransform()->GetWorldCorners();
        rects.push_back(UIRect::MinMax(Vector2(corners[0]), Vector2(corners[2])));
    }
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const UIRect& r : rects) hits += r.Contains({540.f, 500.f});
        benchmark::DoNotOptimize(hits);
    }
}

void BM_UITextChange(benchmark::State& state) {
    Screen200 screen(true);
    int i = 0;
    uint64_t before = 0;
    for (Graphic* g : screen.graphics) before += g->meshBuildCount();
    for (auto _ : state) {
        screen.texts[static_cast<size_t>(i % 40)]->SetText("Score " + std::to_string(i));
        ++i;
        screen.host->Step();
    }
    uint64_t after = 0;
    for (Graphic* g : screen.graphics) after += g->meshBuildCount();
    state.counters["rebuilt/frame"] = static_cast<double>(after - before) / static_cast<double>(state.iterations());
}

void BM_UITextChangeBaseline(benchmark::State& state) {
    Screen200 screen(true);
    for (auto _ : state) screen.host->Step();
}

}  // namespace

BENCHMARK(BM_UIFrame)->Name("UIFrame/200")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UIFrameBaseline)->Name("UIFrame/baseline/200")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UIBatch)->Name("UIBatch/200")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UIBatchBaseline)->Name("UIBatch/baseline/200")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UIRaycast)->Name("UIRaycast/200")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UIRaycastBaseline)->Name("UIRaycast/baseline/200")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UITextChange)->Name("UITextChange/40")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UITextChangeBaseline)->Name("UITextChange/baseline/40")->Unit(benchmark::kMicrosecond);
