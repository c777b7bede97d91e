/*
 * Runs the registry's link macro for SoundObject, the one component listed.
 */
#include "framework/content/ContentComponents.h"

#include "platform/core/ComponentRegistry.h"

namespace Framework {

void RegisterContentComponents() { BH_LINK_COMPONENT(SoundObject); }

}  // namespace Framework
