// One pass over a canvas's subtree in drawing order: the graphics that are drawn, with what the
// canvas groups and 2D masks above each one make of it. The batcher and the raycaster share it.
#pragma once

#include "platform/math/Vector.h"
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

// World points to screen pixels through a camera (nullptr: an overlay, whose world is in pixels),
// with the camera's matrices computed once.
class ScreenProjector {
public:
    explicit ScreenProjector(const Camera* camera);
    Vector2 operator()(const Vector3& world) const;
    uint64_t key() const { return m_Key; }   // the same for the same projection; never 0

private:
    uint64_t m_Key = 1;
    bool m_Camera = false;
    Matrix4x4 m_ViewProjection{1.f};
    Vector2 m_Origin{0.f}, m_Size{1.f};   // the viewport in pixels
};

// A rectangle's screen-pixel bounds (kept in the rectangle until it or the projection changes).
UIRect ScreenBounds(const RectTransform& rt, const ScreenProjector& project);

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

    void Run(const Canvas& canvas, const ScreenProjector& project);   // keeps capacity

private:
    void Visit(const Transform* t, float alpha, bool blocks, int clip);
    const ScreenProjector* m_Project = nullptr;
};



}  // namespace Engine::detail
