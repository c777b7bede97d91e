/*
 * Each pointer handler passes its event to the callback of the same name through Forward, which
 * holds the one test for an unset callback.
 */
#include "game/screens/EvenTriggerCall.h"

#include "platform/core/ComponentRegistry.h"

namespace Game {

BH_REGISTER_COMPONENT(EvenTriggerCall, (void)r)

namespace {
// The event is handed on by reference, so a callback works on the very object the handler received
// and must not keep it for later use.
void Forward(const EvenTriggerCall::Callback& callback, Engine::PointerEventData& eventData) {
    if (callback) callback(eventData);
}
}  // namespace

void EvenTriggerCall::OnBeginDrag(Engine::PointerEventData& eventData) { Forward(OnBeginDragCallBack, eventData); }
void EvenTriggerCall::OnDrag(Engine::PointerEventData& eventData) { Forward(OnDragCallBack, eventData); }
void EvenTriggerCall::OnEndDrag(Engine::PointerEventData& eventData) { Forward(OnEndDragCallBack, eventData); }
void EvenTriggerCall::OnPointerDown(Engine::PointerEventData& eventData) { Forward(OnPointerDownCallBack, eventData); }
void EvenTriggerCall::OnPointerUp(Engine::PointerEventData& eventData) { Forward(OnPointerUpCallBack, eventData); }

}  // namespace Game
