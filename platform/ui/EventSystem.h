// Turns the mouse and touches into pointer events on UI objects, once per frame at the input
// stage (before any Update). Each pointer is raycast against every enabled GraphicRaycaster; the
// topmost hit decides. A press goes to the nearest press handler at or above the hit; releasing
// on the same object clicks it. Moving a pressed pointer by pixelDragThreshold starts a drag of
// the nearest drag handler; if that is another object, the pressed one gets its release and no
// click. Touches take precedence: the mouse is read only while no finger is down.
//
// Needs to be in the scene, like the canvas; the most recently enabled one is current.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/math/Vector.h"
#include "platform/ui/PointerEventData.h"

#include <memory>
#include <vector>

namespace Engine {

class EventSystem : public Component {
public:
    EventSystem() = default;
    ~EventSystem() override;

    static EventSystem* current();

    // --- Settings --------------------------------------------------------------------------
    int pixelDragThreshold = 10;          // screen pixels a press moves before it is a drag
    float multiClickTime = 0.3f;          // seconds between presses that count as one multi-click

    // --- Queries ---------------------------------------------------------------------------
    // Whether the pointer (the mouse by default, or a finger id) is over a UI object.
    bool IsPointerOverGameObject(int pointerId = PointerEventData::kMouseId) const;
    // Every hit at the screen point, across canvases, topmost first.
    void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results) const;
    const PointerEventData* GetPointerData(int pointerId) const;   // nullptr if it is not tracked

    // Screen points that a layer drawn over the UI covers (the immediate-mode GUI): the UI sees
    // nothing under them, so a click on an overlay button does not also press what lies beneath.
    static void SetCoveredTest(Delegate<bool(Vector2)> covered);   // an empty delegate: nothing is covered

    // --- For the UI module -----------------------------------------------------------------
    static void ProcessCurrent();         // input stage
    void Process();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct PointerSlot {
        PointerEventData data;
        bool down = false;     // between its press and its release
    };
    PointerSlot& Slot(int id);
    void UpdatePointer(PointerEventData& p, Vector2 position, bool pressed, bool canceled);
    void ProcessPress(PointerEventData& p, bool pressed, bool released, bool exitOnRelease);
    void ProcessMove(PointerEventData& p, GameObject* target);
    void ProcessDrag(PointerEventData& p);
    void ProcessTouches();
    void ProcessMouse();
    void ReleaseAll();                    // ends presses and drags, as when the system is disabled

    std::vector<std::unique_ptr<PointerSlot>> m_Pointers;
    // Hosts (and touch screens) move the mouse along with a finger; such a mouse stays quiet until
    // it moves or presses on its own, so a lifted finger does not leave a hover behind.
    bool m_MouseParked = false;
    Vector2 m_MouseParkedAt{0.f};
    mutable std::vector<RaycastResult> m_Hits;   // scratch
    std::vector<Ref<GameObject>> m_Chain;        // scratch: objects to leave or enter
};

}  // namespace Engine
