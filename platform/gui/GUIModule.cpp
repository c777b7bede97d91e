/*
 * Describes the OnGUI pass as a module, built once on first use, with GUISystem::Install and
 * GUISystem::Shutdown as its callbacks.
 */
#include "platform/gui/GUIModule.h"
#include "platform/core/Module.h"
#include "platform/gui/GUISystem.h"

namespace Engine {

const Module& GUIModule() {
    static const Module m{"gui", {"core", "input", "render", "ui"}, "render stage: the OnGUI pass over all of the UI",
                          [](ModuleSetup& setup) { GUISystem::Install(setup); }, [] { GUISystem::Shutdown(); }};
    return m;
}

}  // namespace Engine
