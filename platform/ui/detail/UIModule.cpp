/*
 * Ties the canvases to the frame loop. Install adds two hooks: the input hook lays out the listed
 * canvases and then runs the event system on that layout, while the render hook walks the root
 * canvases in drawing order, lays each out again, builds its draw list and hands it to the
 * renderer unless it is empty. The hooks and the accessors share one function-local state, made on
 * first use.
 */
#include "platform/ui/detail/UIModule.h"
#include "platform/ui/detail/InsertionSort.h"
#include "platform/core/FrameLoop.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UIRegistration.h"

#include <algorithm>

namespace Engine::detail {

namespace {
struct ModuleState {
    bool installed = false;
    std::vector<Canvas*> canvases;
    std::vector<Canvas*> sorted;   // scratch
};
ModuleState& S() {
    static ModuleState s;
    return s;
}

void InputStage() {
    UIModule::LayoutCanvases();
    EventSystem::ProcessCurrent();
}

void RenderStage() {
    for (Canvas* canvas : UIModule::SortedRootCanvases()) {
        canvas->ApplyRootLayout();   // a camera canvas follows a camera that moved after input
        canvas->BuildDrawList();
        if (!canvas->drawList().commands.empty()) Graphics::DrawUI(canvas->drawList());
    }
}
}  // namespace

void UIModule::Install() {
    ModuleState& s = S();
    // A second call stops here, since adding the hooks again would lay out and draw the canvases
    // twice a frame.
    if (s.installed) return;
    s.installed = true;
    RegisterUIComponents();
    Graphics::Install();   // the UI draws through the renderer; idempotent
    FrameLoop::AddHook(FrameStage::Input, Delegate<void()>(&InputStage), 100);
    FrameLoop::AddHook(FrameStage::Render, Delegate<void()>(&RenderStage), 100);
}

std::vector<Canvas*>& UIModule::canvases() { return S().canvases; }

void UIModule::LayoutCanvases() {
    for (size_t i = 0; i < S().canvases.size(); ++i) S().canvases[i]->ApplyRootLayout();
}

const std::vector<Canvas*>& UIModule::SortedRootCanvases() {
    ModuleState& s = S();
    s.sorted.clear();
    for (Canvas* c : s.canvases)
        if (c->isRootCanvas()) s.sorted.push_back(c);
    // The kind is compared before the order: a world canvas of order 10 still goes before an
    // overlay of order 0.
    InsertionSort(s.sorted, [](const Canvas* a, const Canvas* b) {
        const bool overlayA = a->eventCamera() == nullptr && a->renderMode() != RenderMode::WorldSpace;
        const bool overlayB = b->eventCamera() == nullptr && b->renderMode() != RenderMode::WorldSpace;
        if (overlayA != overlayB) return overlayB;
        return a->sortingOrder < b->sortingOrder;
    });
    return s.sorted;
}

}  // namespace Engine::detail
