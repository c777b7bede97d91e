/*
 * Registers the contact relay as a component, with no fields listed.
 */
#include "game/play/Collide.h"

#include "platform/core/ComponentRegistry.h"

namespace Game {

BH_REGISTER_COMPONENT(Collide, (void)r)

}  // namespace Game
