// A pressable widget: a click (press and release on it) runs its onClick callbacks, while it is
// interactable.
//
//   button->onClick += [] { Debug::Log("pressed"); };
#pragma once

#include "platform/core/Delegate.h"
#include "platform/ui/Selectable.h"

namespace Engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    Button() = default;
    ~Button() override;

    Event<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    void Press();   // as a click: runs onClick if the button is active and interactable
};

}  // namespace Engine
