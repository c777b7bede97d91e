/*
 * Installs the press, pointer-forwarding and text components through explicit calls, after the
 * service layer's own registration has run.
 */
#include "game/screens/ScreenComponents.h"

#include "game/services/ServiceComponents.h"
#include "platform/core/ComponentRegistry.h"

namespace Game {

void RegisterScreenComponents() {
    RegisterServiceComponents();
    BH_INSTALL_COMPONENT(ButtonEventTrigger);
    BH_INSTALL_COMPONENT(ButtonSmash);
    BH_INSTALL_COMPONENT(EvenTriggerCall);
    BH_INSTALL_COMPONENT(textEffect);
}

}  // namespace Game
