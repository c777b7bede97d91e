// One pass over a canvas's subtree in drawing order: the graphics that are drawn, with what the
// canvas groups and 2D masks above each one make of it. The batcher and the raycaster share it.
#pragma once

#include "platform/ui/UIRect.h"

#include <vector>

namespace Engine {
class Camera;
class Canvas;
class Graphic;
class RectTransform;
class Transform;
}  // namespace Engine

namespace Engine::detail {

struct CanvasItem {
    Graphic* graphic = nullptr;
    float alpha = 1.f;              // product of the canvas groups above
    int clip = -1;                  // index into CanvasWalk::clips, -1 unclipped
    bool blocksRaycasts = true;     // all groups above let it catch hits
};

class CanvasWalk {
public:
    std::vector<CanvasItem> items;  // drawing order: later items draw on top
    std::vector<UIRect> clips;      // screen pixels, already intersected with the masks above

    void Run(const Canvas& canvas);   // keeps capacity

private:
    void Visit(const Transform* t, float alpha, bool blocks, int clip);
    const Camera* m_Camera = nullptr;
};

// A rectangle's screen-pixel bounds as seen through camera (nullptr: overlay, world = pixels).
UIRect ScreenBounds(const RectTransform& rt, const Camera* camera);

}  // namespace Engine::detail
