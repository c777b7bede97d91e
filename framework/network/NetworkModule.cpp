/*
 * Describes the networking subsystem to the engine by tying NetworkSystem's per-frame update and
 * its shutdown to the module's hooks.
 */
#include "framework/network/NetworkModule.h"
#include "framework/network/NetworkSystem.h"
#include "platform/core/Module.h"

namespace Framework {

namespace {
void Update() { NetworkSystem::instance().Update(); }
}  // namespace

const Engine::Module& NetworkModule() {
    // Built on the first call and then shared, so the returned reference stays valid and later
    // calls give the same module.
    static const Engine::Module m{"network", {"net"}, "input stage: each connection's per-frame check; all closed at shutdown",
                                  [](Engine::ModuleSetup& setup) {
                                      setup.AddHook(Engine::FrameStage::Input, Engine::Delegate<void()>(&Update),
                                                    Engine::HookOrder::NetworkConnections);
                                  },
                                  [] { NetworkSystem::instance().OnDestroy(); }};
    return m;
}

}  // namespace Framework
