// Forwards the pointer's drag, press and release on this object to callbacks; an empty callback
// ignores its event. Placed on objects in scenes and templates.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Delegate.h"
#include "platform/ui/PointerHandlers.h"

namespace Game {

class EvenTriggerCall : public Engine::Behaviour,
                        public Engine::IBeginDragHandler,
                        public Engine::IDragHandler,
                        public Engine::IEndDragHandler,
                        public Engine::IPointerDownHandler,
                        public Engine::IPointerUpHandler {
public:
    using Callback = Engine::Delegate<void(Engine::PointerEventData&)>;

    Callback OnBeginDragCallBack;
    Callback OnDragCallBack;
    Callback OnEndDragCallBack;
    Callback OnPointerDownCallBack;
    Callback OnPointerUpCallBack;

    void OnBeginDrag(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnEndDrag(Engine::PointerEventData& eventData) override;
    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;
};

}  // namespace Game
