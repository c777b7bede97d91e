#include "game/screens/ScreenComponents.h"

#include "platform/core/ComponentRegistry.h"

namespace Game {

void RegisterScreenComponents() {
    BH_LINK_COMPONENT(ButtonEventTrigger);
    BH_LINK_COMPONENT(ButtonSmash);
    BH_LINK_COMPONENT(EvenTriggerCall);
    BH_LINK_COMPONENT(ShapeImage);
    BH_LINK_COMPONENT(UIParticleRenderer);
    BH_LINK_COMPONENT(successPanel);
    BH_LINK_COMPONENT(textEffect);
}

}  // namespace Game
