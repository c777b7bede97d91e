/*
 * Offers the UI's per-frame work as a module named "ui", whose setup registers the components and
 * adds an input hook and a render hook. The input hook lays out the listed canvases before UI
 * events are processed; the render hook takes the root canvases back to front and submits each
 * draw list that has commands. Both reach the canvases through UIStages, whose lists live in one
 * function-local state.
 */
#include "platform/ui/detail/UIStages.h"
#include "platform/ui/detail/InsertionSort.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Module.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UIRegistration.h"

#include <algorithm>

namespace Engine::detail {

namespace {
struct ModuleState {
    std::vector<Canvas*> canvases;
    std::vector<Canvas*> sorted;   // scratch
};
ModuleState& Stages() {
    static ModuleState s;
    return s;
}

void InputStage() {
    UIStages::LayoutCanvases();
    EventSystem::ProcessCurrent();
}

void RenderStage() {
    // This walks the shared scratch list itself, so nothing called in the loop may ask for the
    // sorted canvases again: that would clear the list underway.
    for (Canvas* canvas : UIStages::SortedRootCanvases()) {
        canvas->ApplyRootLayout();   // a camera canvas follows a camera that moved after input
        canvas->BuildDrawList();
        if (!canvas->drawList().commands.empty()) Graphics::DrawUI(canvas->drawList());
    }
}
}  // namespace


std::vector<Canvas*>& UIStages::canvases() { return Stages().canvases; }

void UIStages::LayoutCanvases() {
    // Indexing and rereading the size keep the loop valid if a layout adds a canvas and the vector
    // reallocates.
    for (size_t i = 0; i < Stages().canvases.size(); ++i) Stages().canvases[i]->ApplyRootLayout();
}

const std::vector<Canvas*>& UIStages::SortedRootCanvases() {
    ModuleState& s = Stages();
    s.sorted.clear();
    for (Canvas* c : s.canvases)
        if (c->isRootCanvas()) s.sorted.push_back(c);
    InsertionSort(s.sorted, [](const Canvas* a, const Canvas* b) {
        // Without an event camera, a canvas of any mode but WorldSpace counts as an overlay and is
        // drawn last.
        const bool overlayA = a->eventCamera() == nullptr && a->renderMode() != RenderMode::WorldSpace;
        const bool overlayB = b->eventCamera() == nullptr && b->renderMode() != RenderMode::WorldSpace;
        if (overlayA != overlayB) return overlayB;
        return a->sortingOrder < b->sortingOrder;
    });
    return s.sorted;
}

}  // namespace Engine::detail

namespace Engine {

const Module& UIModule() {
    static const Module m{"ui", {"core", "input", "render", "tween"},
                          "the UI components; input stage: layout and UI events; render stage: the canvases",
                          [](ModuleSetup& setup) {
                              RegisterUIComponents();
                              setup.AddHook(FrameStage::Input, Delegate<void()>(&detail::InputStage), HookOrder::UIEvents);
                              setup.AddHook(FrameStage::Render, Delegate<void()>(&detail::RenderStage), HookOrder::UICanvas);
                          }};
    return m;
}

}  // namespace Engine
