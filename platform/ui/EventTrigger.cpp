/*
 * Runs the callbacks of entries whose kind matches, while the list may change under it.
 */
#include "platform/ui/EventTrigger.h"
#include "platform/ui/PointerEventData.h"

namespace Engine {

EventTrigger::~EventTrigger() = default;

void EventTrigger::Execute(EventTriggerType type, PointerEventData& e) {
    const Ref<EventTrigger> self(this);
    // self is tested first, since triggers goes with the component.
    for (size_t i = 0; self && i < triggers.size(); ++i) {
        const std::shared_ptr<Entry> entry = triggers[i];   // alive even if a callback drops it
        if (entry && entry->eventID == type) entry->callback.Invoke(e);
    }
}

}  // namespace Engine
