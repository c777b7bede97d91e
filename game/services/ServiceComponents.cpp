/*
 * One call covers both layers: the framework's content components come first, then the sound
 * manager.
 */
#include "game/services/ServiceComponents.h"

#include "framework/content/ContentComponents.h"
#include "platform/core/ComponentRegistry.h"

namespace Game {

void RegisterServiceComponents() {
    Framework::RegisterContentComponents();
    BH_LINK_COMPONENT(SoundManager);
}

}  // namespace Game
