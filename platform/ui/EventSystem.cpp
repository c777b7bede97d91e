/*
 * Turns mouse and touch input into calls on UI handlers, with one slot of lasting state per
 * pointer. ProcessCurrent hands the frame to the most recently enabled system, whose Process picks
 * touches or the mouse. For each pointer, UpdatePointer raycasts first, then ProcessPress,
 * ProcessMove and ProcessDrag work from that hit, in this order. Handlers may destroy objects,
 * even this system, so what is needed after a call is held by Ref and tested again.
 */
#include "platform/ui/EventSystem.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/detail/UIStages.h"
#include "platform/ui/detail/InsertionSort.h"

#include <algorithm>

namespace Engine {

namespace {
// Enabled systems in the order of enabling; the last is current. The pointers are raw, so both
// OnDisable and the destructor take the system out.
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> list;
    return list;
}

// The nearest object that is a or an ancestor of a, and b or an ancestor of b.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    for (Transform* ta = a->transform(); ta; ta = ta->parent())
        for (Transform* tb = b->transform(); tb; tb = tb->parent())
            if (ta == tb) return ta->gameObject();
    // Separate hierarchies share nothing; with nullptr, ProcessMove walks both chains up to their
    // roots.
    return nullptr;
}

bool ShouldStartDrag(const PointerEventData& p, int threshold) {
    if (!p.useDragThreshold) return true;
    const Vector2 d = p.position - p.pressPosition;
    // Compares squares to avoid a root: with threshold 10, a move of (6, 8) gives 36 + 64 = 100
    // and starts the drag.
    return glm::dot(d, d) >= static_cast<float>(threshold * threshold);
}

// A pointer's state after its finger lifted: nothing pressed, dragged or hovered.
void ClearPress(PointerEventData& p) {
    // Hover is left alone: pointerEnter and hovered change in ProcessMove, which sends the exits.
    // lastPress, clickTime and clickCount also stay, as the next press needs them to count
    // multi-clicks.
    p.eligibleForClick = false;
    p.dragging = false;
    p.pointerPress = nullptr;
    p.rawPointerPress = nullptr;
    p.pointerDrag = nullptr;
}
}  // namespace

Camera* PointerEventData::pressEventCamera() const {
    // Comes from the raycast stored at the press, so it stays the same while a drag crosses other
    // canvases.
    const GraphicRaycaster* m = pointerPressRaycast.module.Get();
    return m ? m->eventCamera() : nullptr;
}

Camera* PointerEventData::enterEventCamera() const {
    const GraphicRaycaster* m = pointerCurrentRaycast.module.Get();
    return m ? m->eventCamera() : nullptr;
}

EventSystem::~EventSystem() { std::erase(Systems(), this); }

EventSystem* EventSystem::current() { return Systems().empty() ? nullptr : Systems().back(); }

void EventSystem::OnEnable() {
    // Removed before being added, so a system is listed once and enabling it makes it current.
    std::erase(Systems(), this);
    Systems().push_back(this);
}

void EventSystem::OnDisable() {
    // Ends presses, drags and hovers while the system is still listed, so handlers get their
    // closing events.
    ReleaseAll();
    std::erase(Systems(), this);
}

void EventSystem::ProcessCurrent() {
    if (EventSystem* es = current()) es->Process();
}

const PointerEventData* EventSystem::GetPointerData(int id) const {
    for (const auto& slot : m_Pointers)
        if (slot->data.pointerId == id) return &slot->data;
    return nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const PointerEventData* p = GetPointerData(pointerId);
    return p && p->pointerEnter;
}

EventSystem::PointerSlot& EventSystem::Slot(int id) {
    for (auto& slot : m_Pointers)
        if (slot->data.pointerId == id) return *slot;
    // Slots are allocated singly, so a slot keeps its address when the vector grows. They outlive
    // a lifted finger and go only in ReleaseAll, which lets a reused finger id continue a
    // multi-click.
    m_Pointers.push_back(std::make_unique<PointerSlot>());
    m_Pointers.back()->data.pointerId = id;
    return *m_Pointers.back();
}

void EventSystem::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results) const {
    results.clear();
    for (const GraphicRaycaster* r : GraphicRaycaster::all()) r->Raycast(screenPoint, results);
    // Overlays over camera and world canvases, then by sorting order, then by drawing order.
    auto key = [](const RaycastResult& h) {
        const GraphicRaycaster* m = h.module.Get();
        return m && !m->eventCamera() ? 1 : 0;
    };
    // A hit whose module has no event camera is an overlay and goes first, whatever its sorting
    // order. Depth and distance are compared only within one module; hits of different modules
    // with equal sorting order count as equal.
    detail::InsertionSort(results, [&](const RaycastResult& a, const RaycastResult& b) {
        if (key(a) != key(b)) return key(a) > key(b);
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        if (a.module != b.module) return false;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.distance < b.distance;
    });
}

void EventSystem::Process() {
    const Vector3 mouse = Input::mousePosition();
    if (Input::touchCount() > 0) {
        ProcessTouches();
        m_MouseParked = true;
        m_MouseParkedAt = {mouse.x, mouse.y};
        return;
    }
    // After touches, the mouse is ignored until it leaves the parked position, presses its left
    // button or scrolls. From then on it is read each time until the next touch parks it again.
    if (m_MouseParked && Vector2(mouse.x, mouse.y) == m_MouseParkedAt && !Input::GetMouseButtonDown(0) &&
        Input::mouseScrollDelta() == Vector2(0.f))
        return;
    m_MouseParked = false;
    ProcessMouse();
}

namespace {
Delegate<bool(Vector2)>& CoveredTest() {
    static Delegate<bool(Vector2)> covered;
    return covered;
}
}  // namespace

void EventSystem::SetCoveredTest(Delegate<bool(Vector2)> covered) { CoveredTest() = std::move(covered); }

void EventSystem::UpdatePointer(PointerEventData& p, Vector2 position, bool pressed, bool canceled) {
    p.Reset();
    // Must come before position is overwritten: from (100, 50) to (103, 54) the delta is (3, 4). A
    // press gets zero, or a finger landing elsewhere would appear to jump from where its id was
    // last seen.
    p.delta = pressed ? Vector2(0.f) : position - p.position;
    p.position = position;
    p.button = PointerButton::Left;
    m_Hits.clear();
    const Delegate<bool(Vector2)>& covered = CoveredTest();
    // A canceled or covered pointer gets no hits, so it counts as over nothing: hover ends, and a
    // release there makes no click or drop.
    if (!canceled && !(covered && covered(position))) RaycastAll(position, m_Hits);
    p.pointerCurrentRaycast = m_Hits.empty() ? RaycastResult{} : m_Hits.front();
}

void EventSystem::ProcessTouches() {
    const Ref<EventSystem> self(this);
    const int count = Input::touchCount();
    for (int i = 0; i < count && self; ++i) {
        const Touch touch = Input::GetTouch(i);
        PointerSlot& slot = Slot(touch.fingerId);
        PointerEventData& p = slot.data;
        const bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        // A finger that went down and up within one frame is still a tap.
        const bool pressed = touch.phase == TouchPhase::Began || (touch.phase == TouchPhase::Ended && !slot.down);
        if (pressed) slot.down = true;
        if (released) slot.down = false;
        UpdatePointer(p, touch.position, pressed, touch.phase == TouchPhase::Canceled);
        ProcessPress(p, pressed, released, true);
        if (!self) return;
        if (!released) {
            ProcessMove(p, p.pointerCurrentRaycast.gameObject.Get());
            ProcessDrag(p);
        }
    }
}

void EventSystem::ProcessMouse() {
    const bool pressed = Input::GetMouseButtonDown(0), released = Input::GetMouseButtonUp(0), held = Input::GetMouseButton(0);
    const Vector3 m = Input::mousePosition();
    const Vector2 position(m.x, m.y);
    const Vector2 scroll = Input::mouseScrollDelta();
    const bool known = GetPointerData(PointerEventData::kMouseId) != nullptr;
    // Creates no slot for a mouse that is absent and has done nothing.
    if (!known && !pressed && !released && !Input::mousePresent()) return;
    PointerSlot& slot = Slot(PointerEventData::kMouseId);
    PointerEventData& p = slot.data;
    // A release is the mouse's only if the press was (a touch may have taken it).
    const bool releasedHere = released && (slot.down || pressed);
    if (pressed) slot.down = true;
    if (released) slot.down = false;
    // A still mouse over a still UI needs no new raycast.
    const bool stale = p.pointerEnter.id().generation != 0 && !p.pointerEnter;
    if (known && !pressed && !released && !held && position == p.position && scroll == Vector2(0.f) && !stale) return;

    UpdatePointer(p, position, false, false);
    p.scrollDelta = scroll;
    const Ref<EventSystem> self(this);
    ProcessPress(p, pressed, releasedHere, false);
    if (!self) return;
    ProcessMove(p, p.pointerCurrentRaycast.gameObject.Get());
    ProcessDrag(p);
    if (p.IsScrolling())
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(p.pointerCurrentRaycast.gameObject.Get(), p, &IScrollHandler::OnScroll);
}

// When both flags are set the press is handled first. On release the order is up, then click or
// drop, then end of drag, then the hover update.
void EventSystem::ProcessPress(PointerEventData& p, bool pressed, bool released, bool exitOnRelease) {
    // Handlers may destroy what they are called on: objects are held by Ref across their calls.
    if (pressed) {
        const Ref<GameObject> over = p.pointerCurrentRaycast.gameObject;
        p.eligibleForClick = true;
        p.delta = Vector2(0.f);
        p.dragging = false;
        p.useDragThreshold = true;
        p.pressPosition = p.position;
        p.pointerPressRaycast = p.pointerCurrentRaycast;
        // A finger lands without having hovered, so the enter events are sent here, ahead of the
        // down event.
        if (p.pointerEnter != over) ProcessMove(p, over.Get());

        Ref<GameObject> pressedObject = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over.Get(), p, &IPointerDownHandler::OnPointerDown);
        // With no down handler, the nearest click handler counts as pressed, so that it can still
        // be clicked on release.
        if (!pressedObject) pressedObject = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over.Get());
        const float now = Time::unscaledTime();
        // Time runs from the previous press, not the first. With multiClickTime 0.3, presses on
        // one object at 1.0, 1.2 and 1.6 count 1, 2, 1, since the last gap is 0.4.
        if (pressedObject && pressedObject == p.lastPress && now - p.clickTime < multiClickTime) ++p.clickCount;
        else p.clickCount = 1;
        p.clickTime = now;
        p.pointerPress = pressedObject;
        p.rawPointerPress = over;
        p.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over.Get());
        if (GameObject* drag = p.pointerDrag.Get())
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(drag, p, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
    }
    if (released) {
        const Ref<GameObject> over = p.pointerCurrentRaycast.gameObject;
        const Ref<GameObject> pressedObject = p.pointerPress;
        ExecuteEvents::Execute<IPointerUpHandler>(pressedObject.Get(), p, &IPointerUpHandler::OnPointerUp);
        const Ref<GameObject> clickHandler(ExecuteEvents::GetEventHandler<IPointerClickHandler>(over.Get()));
        // The click needs the nearest click handler under the release to be the pressed object
        // itself. A drop is tried only when no click results.
        if (pressedObject && pressedObject == clickHandler && p.eligibleForClick)
            ExecuteEvents::Execute<IPointerClickHandler>(pressedObject.Get(), p, &IPointerClickHandler::OnPointerClick);
        else if (p.pointerDrag && p.dragging)
            ExecuteEvents::ExecuteHierarchy<IDropHandler>(over.Get(), p, &IDropHandler::OnDrop);
        p.lastPress = pressedObject;
        // Copied before ClearPress wipes them; OnEndDrag then runs with dragging already false.
        const Ref<GameObject> drag = p.pointerDrag;
        const bool wasDragging = p.dragging;
        ClearPress(p);
        if (drag && wasDragging) ExecuteEvents::Execute<IEndDragHandler>(drag.Get(), p, &IEndDragHandler::OnEndDrag);
        // A lifted finger is over nothing; a released mouse is still over what it points at.
        ProcessMove(p, exitOnRelease ? nullptr : p.pointerCurrentRaycast.gameObject.Get());
    }
}

// Sends exits from the old target and enters for the new one, each up to but not including their
// common ancestor. Moving from button A to button B in one panel, A exits and B enters, while the
// panel hears nothing.
void EventSystem::ProcessMove(PointerEventData& p, GameObject* targetObject) {
    // The objects to leave and to enter are listed first: a handler may destroy any of them.
    const Ref<GameObject> target(targetObject);
    Ref<GameObject> entered = p.pointerEnter;
    // With no old and no new target it still goes on while hovered has entries: ancestors of a
    // destroyed object are owed their exit.
    if (entered == target && (target || p.hovered.empty())) return;
    if (!target || !entered) {
        m_Chain.assign(p.hovered.rbegin(), p.hovered.rend());   // leave everything, innermost first
        // Cleared before the handlers run, so they already see a pointer that is over nothing.
        p.hovered.clear();
        p.pointerEnter = nullptr;
        for (const Ref<GameObject>& h : m_Chain)
            if (h) ExecuteEvents::Execute<IPointerExitHandler>(h.Get(), p, &IPointerExitHandler::OnPointerExit);
        if (!target) return;
        // Everything has been left, so there is no common ancestor and the target's whole chain is
        // entered.
        entered = nullptr;
    }
    GameObject* common = CommonRoot(entered.Get(), target.Get());
    m_Chain.clear();
    for (Transform* t = entered ? entered->transform() : nullptr; t && t->gameObject() != common; t = t->parent())
        m_Chain.push_back(t->gameObject());
    for (const Ref<GameObject>& h : m_Chain) {
        if (!h) continue;
        // Drops the object before its exit handler runs, along with entries whose objects are
        // destroyed.
        std::erase_if(p.hovered, [&](const Ref<GameObject>& x) { return x == h || !x; });
        ExecuteEvents::Execute<IPointerExitHandler>(h.Get(), p, &IPointerExitHandler::OnPointerExit);
    }
    p.pointerEnter = target;
    // An exit handler may have destroyed the target.
    if (!target) return;
    m_Chain.clear();
    for (Transform* t = target->transform(); t && t->gameObject() != common; t = t->parent()) m_Chain.push_back(t->gameObject());
    for (const Ref<GameObject>& h : m_Chain) {
        if (!h) continue;
        p.hovered.push_back(h);
        ExecuteEvents::Execute<IPointerEnterHandler>(h.Get(), p, &IPointerEnterHandler::OnPointerEnter);
    }
}

void EventSystem::ProcessDrag(PointerEventData& p) {
    const Ref<GameObject> drag = p.pointerDrag;
    // The threshold matters only until the drag begins; after that each movement is passed on, and
    // a still pointer sends nothing.
    if (!drag || !p.IsPointerMoving()) return;
    if (!p.dragging && ShouldStartDrag(p, pixelDragThreshold)) {
        // OnBeginDrag sees dragging still false; the same movement then also sends the first
        // OnDrag.
        ExecuteEvents::Execute<IBeginDragHandler>(drag.Get(), p, &IBeginDragHandler::OnBeginDrag);
        p.dragging = true;
    }
    if (!p.dragging) return;
    // Dragging something else than what was pressed takes the press back: no click will follow.
    if (const Ref<GameObject> pressed = p.pointerPress; pressed && pressed != drag) {
        ExecuteEvents::Execute<IPointerUpHandler>(pressed.Get(), p, &IPointerUpHandler::OnPointerUp);
        p.eligibleForClick = false;
        p.pointerPress = nullptr;
        p.rawPointerPress = nullptr;
    }
    // Read again, as the handlers called above may have destroyed the dragged object.
    if (GameObject* d = p.pointerDrag.Get()) ExecuteEvents::Execute<IDragHandler>(d, p, &IDragHandler::OnDrag);
}

// Sends up, end of drag and exits, but no click or drop, then forgets the pointers.
void EventSystem::ReleaseAll() {
    for (auto& slot : m_Pointers) {
        PointerEventData& p = slot->data;
        ExecuteEvents::Execute<IPointerUpHandler>(p.pointerPress.Get(), p, &IPointerUpHandler::OnPointerUp);
        const Ref<GameObject> drag = p.pointerDrag;
        const bool wasDragging = p.dragging;
        ClearPress(p);
        if (drag && wasDragging) ExecuteEvents::Execute<IEndDragHandler>(drag.Get(), p, &IEndDragHandler::OnEndDrag);
        ProcessMove(p, nullptr);
    }
    m_Pointers.clear();
}

}  // namespace Engine
