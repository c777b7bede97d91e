// The engine's one start-up. Every host (and so every test fixture) calls Engine::Start before its
// first frame and Engine::Shutdown when it goes; nothing installs itself from a static
// initialiser, on first use or from a constructor.
//
// Start installs the engine's modules in this order, each after every module it needs (a module
// out of order is an error at start, not a silent fault):
//   core → input → render → assets → net → effects → tween → physics → animation → audio → ui → ads
// then the modules handed in (framework, game) in the order given. Shutdown takes them out in
// reverse. Starts nest: the outermost Shutdown shuts down. Main thread only.
#pragma once

#include "platform/core/Module.h"

#include <string_view>
#include <vector>

namespace Engine {

struct StartOptions {
    std::vector<const Module*> modules;   // modules above the engine, installed after its own in this order
};

void Start(const StartOptions& options = {});
void Shutdown();
bool started();
std::vector<std::string_view> startedModules();   // installed modules, in installation order

// Start for as long as it lives: the hosts hold one, so a host that fails to open shuts down too.
class EngineRun {
public:
    explicit EngineRun(const StartOptions& options = {}) { Start(options); }
    ~EngineRun() { Shutdown(); }
    EngineRun(const EngineRun&) = delete;
    EngineRun& operator=(const EngineRun&) = delete;
};

}  // namespace Engine
