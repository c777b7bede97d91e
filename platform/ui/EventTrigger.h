// Pointer events as data: a list of entries, each an event kind with a list of callbacks. The
// trigger receives every pointer event of its object and runs the callbacks of the matching
// entries, in list order.
//
//   auto entry = std::make_shared<EventTrigger::Entry>(EventTriggerType::PointerDown);
//   entry->callback += [](PointerEventData& e) { ... };
//   trigger->triggers.push_back(entry);
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/ui/PointerHandlers.h"

#include <memory>
#include <vector>

namespace Engine {

enum class EventTriggerType {
    PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick,
    InitializePotentialDrag, BeginDrag, Drag, EndDrag, Drop, Scroll
};

class EventTrigger : public Component,
                     public IPointerEnterHandler, public IPointerExitHandler,
                     public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler,
                     public IInitializePotentialDragHandler, public IBeginDragHandler, public IDragHandler,
                     public IEndDragHandler, public IDropHandler, public IScrollHandler {
public:
    using TriggerEvent = Event<PointerEventData&>;
    struct Entry {
        explicit Entry(EventTriggerType type = EventTriggerType::PointerClick) : eventID(type) {}
        EventTriggerType eventID;
        TriggerEvent callback;
    };

    EventTrigger() = default;
    ~EventTrigger() override;

    // Shared so that a callback may edit the list (even remove its own entry) while it runs.
    std::vector<std::shared_ptr<Entry>> triggers;

    void OnPointerEnter(PointerEventData& e) override { Execute(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Execute(EventTriggerType::PointerExit, e); }
    void OnPointerDown(PointerEventData& e) override { Execute(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Execute(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Execute(EventTriggerType::PointerClick, e); }
    void OnInitializePotentialDrag(PointerEventData& e) override { Execute(EventTriggerType::InitializePotentialDrag, e); }
    void OnBeginDrag(PointerEventData& e) override { Execute(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Execute(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Execute(EventTriggerType::EndDrag, e); }
    void OnDrop(PointerEventData& e) override { Execute(EventTriggerType::Drop, e); }
    void OnScroll(PointerEventData& e) override { Execute(EventTriggerType::Scroll, e); }

private:
    void Execute(EventTriggerType type, PointerEventData& e);
};

}  // namespace Engine
