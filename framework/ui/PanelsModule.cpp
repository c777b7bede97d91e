/*
 * Builds one module description on the first call and returns that same object afterwards; the
 * component is installed only when the setup function runs.
 */
#include "framework/ui/PanelsModule.h"

#include "framework/ui/UIScrollPage.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Module.h"

namespace Framework {

const Engine::Module& PanelsModule() {
    static const Engine::Module m{"panels", {"ui"}, "UIScrollPage",
                                  [](Engine::ModuleSetup&) { BH_INSTALL_COMPONENT(UIScrollPage); }};
    return m;
}

}  // namespace Framework
