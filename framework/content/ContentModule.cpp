/*
 * Hands every caller the same static description of the content module, whose set-up function
 * installs the SoundObject component.
 */
#include "framework/content/ContentModule.h"

#include "framework/content/SoundObject.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Module.h"

namespace Framework {

const Engine::Module& ContentModule() {
    static const Engine::Module m{"content", {"assets", "audio"}, "SoundObject",
                                  [](Engine::ModuleSetup&) { BH_INSTALL_COMPONENT(SoundObject); }};
    return m;
}

}  // namespace Framework
