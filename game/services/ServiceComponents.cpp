/*
 * Installs the sound manager component, then lets the configuration asset register its own type.
 */
#include "game/services/ServiceComponents.h"

#include "game/services/MiraboAppConfig.h"
#include "platform/core/ComponentRegistry.h"

namespace Game {

void RegisterServiceComponents() {
    BH_INSTALL_COMPONENT(SoundManager);
    MiraboAppConfig::Register();
}

}  // namespace Game
