#include "game/screens/ScreenComponents.h"

#include "game/services/ServiceComponents.h"
#include "platform/core/ComponentRegistry.h"

namespace Game {

void RegisterScreenComponents() {
    RegisterServiceComponents();
    BH_LINK_COMPONENT(ButtonEventTrigger);
    BH_LINK_COMPONENT(ButtonSmash);
    BH_LINK_COMPONENT(EvenTriggerCall);
    BH_LINK_COMPONENT(textEffect);
}

}  // namespace Game
