// The game's one control: a press anywhere on this UI element is a tap (GameManager's
// OnCheckNextPanel). Neither the pointer's position nor its button matters.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/ui/PointerHandlers.h"

namespace Game {

class ControlHandler : public Engine::Behaviour, public Engine::IPointerDownHandler {
public:
    void OnPointerDown(Engine::PointerEventData& eventData) override;
};

}  // namespace Game
