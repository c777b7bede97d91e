/*
 * Runs the onClick callbacks for a left-button click or a direct Press call, while the widget is
 * active and interactable.
 */
#include "platform/ui/Button.h"
#include "platform/ui/PointerEventData.h"

namespace Engine {

Button::~Button() = default;

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerButton::Left) Press();
}

void Button::Press() {
    if (isActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

}  // namespace Engine
