/*
 * Describes networking to the engine as a module whose install step hooks the connection update
 * into the input stage and whose shutdown step closes the connections. Both steps also set the
 * flags that decide whether a connection made without the module draws a warning.
 */
#include "framework/network/NetworkModule.h"
#include "framework/network/NetworkSystem.h"
#include "platform/core/Module.h"

namespace Framework {

namespace {
void Update() { NetworkSystem::instance().Update(); }
bool s_Installed = false;   // main thread
bool s_Warned = false;      // FirstUseWithoutNetworkModule said yes since the module was last installed
}  // namespace

const Engine::Module& NetworkModule() {
    // Built on the first call; later calls return the same object, so the reference outlives the
    // caller.
    static const Engine::Module m{"network", {"net"}, "input stage: each connection's per-frame check; all closed at shutdown",
                                  [](Engine::ModuleSetup& setup) {
                                      setup.AddHook(Engine::FrameStage::Input, Engine::Delegate<void()>(&Update),
                                                    Engine::HookOrder::NetworkConnections);
                                      s_Installed = true;
                                      s_Warned = false;
                                  },
                                  [] {
                                      // Runs before the flag drops, so a Connect made during the
                                      // closing does not warn.
                                      NetworkSystem::instance().OnDestroy();
                                      s_Installed = false;
                                  }};
    return m;
}

bool NetworkModuleInstalled() { return s_Installed; }

bool FirstUseWithoutNetworkModule() {
    // Without an install, the first call returns true and the second false; after an install and
    // shutdown, the next returns true again.
    if (s_Installed || s_Warned) return false;
    s_Warned = true;
    return true;
}

}  // namespace Framework
