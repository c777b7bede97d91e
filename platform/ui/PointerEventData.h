// What a pointer (the mouse or one finger) is doing, handed to every pointer handler. The event
// system keeps one per pointer and updates it each frame; handlers may read it and mark it used.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/math/Vector.h"

#include <vector>

namespace Engine {

class Camera;
class Graphic;
class GraphicRaycaster;

enum class PointerButton { Left, Right, Middle };

// One graphic under a screen point, as a raycaster found it.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Ref<GraphicRaycaster> module;
    Vector2 screenPosition{0.f};
    Vector3 worldPosition{0.f};
    float distance = 0.f;        // from the camera (0 for overlays)
    int sortingOrder = 0;        // of the canvas
    int depth = 0;               // drawing order within the canvas: higher is on top
    bool isValid() const { return static_cast<bool>(gameObject); }
};

class PointerEventData {
public:
    static constexpr int kMouseId = -1;

    // --- The pointer -----------------------------------------------------------------------
    int pointerId = kMouseId;            // -1 the mouse; a touch's finger id otherwise
    PointerButton button = PointerButton::Left;
    Vector2 position{0.f};               // screen pixels, origin bottom-left
    Vector2 delta{0.f};                  // since the last frame
    Vector2 pressPosition{0.f};
    Vector2 scrollDelta{0.f};
    float clickTime = 0.f;               // unscaled time of the last press
    int clickCount = 0;                  // presses in quick succession on one object

    // --- What it is over and what it acts on --------------------------------------------------
    RaycastResult pointerCurrentRaycast;       // the topmost hit this frame
    RaycastResult pointerPressRaycast;         // the topmost hit at the press
    Ref<GameObject> pointerEnter;              // the object it is over (entered)
    std::vector<Ref<GameObject>> hovered;      // pointerEnter and its entered ancestors
    Ref<GameObject> pointerPress;              // the object that took the press (gets up and click)
    Ref<GameObject> rawPointerPress;           // the object hit at the press, handler or not
    Ref<GameObject> lastPress;
    Ref<GameObject> pointerDrag;               // the object that gets drag events
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;              // a handler may clear it in initialize-potential-drag

    // --- Use -------------------------------------------------------------------------------
    bool used() const { return m_Used; }
    void Use() { m_Used = true; }
    void Reset() { m_Used = false; }

    bool IsPointerMoving() const { return delta.x != 0.f || delta.y != 0.f; }
    bool IsScrolling() const { return scrollDelta.x != 0.f || scrollDelta.y != 0.f; }
    Camera* pressEventCamera() const;          // the camera of the canvas that was pressed (nullptr: overlay)
    Camera* enterEventCamera() const;

private:
    bool m_Used = false;
};

}  // namespace Engine
