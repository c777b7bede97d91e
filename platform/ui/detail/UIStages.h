// The UI toolkit's place in the frame loop (UIModule installs it at start-up): at the input stage
// the root canvases take the screen size and the event system turns pointer input into events; at
// the render stage (HookOrder::UICanvas, after the 3D scene) every root canvas builds its draw list
// and hands it to the renderer, camera canvases first, overlays on top.
#pragma once

#include <vector>

namespace Engine {
class Canvas;
}

namespace Engine::detail {

class UIStages {
public:
    static std::vector<Canvas*>& canvases();       // enabled, in the order enabled
    static void LayoutCanvases();                  // every root canvas's ApplyRootLayout
    // Root canvases in drawing order (camera and world canvases, then overlays; each by sorting order).
    static const std::vector<Canvas*>& SortedRootCanvases();
};

}  // namespace Engine::detail
