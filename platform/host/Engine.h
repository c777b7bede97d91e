// The engine's one start-up. Every host (and so every test fixture) calls Engine::Start before its
// first frame and Engine::Shutdown when it goes; nothing installs itself from a static
// initialiser, on first use or from a constructor. A component class is known to templates and
// Instantiate once its module's install has registered it (ComponentRegistry.h).
//
// Start installs the engine's modules in this order, each after every module it needs (a module
// out of order is an error at start, not a silent fault):
//   core → input → render → assets → net → effects → tween → physics → animation → audio → ui → ads
// less those StartOptions::leaveOut names, then the modules handed in (framework, game) in the
// order given. Shutdown takes them out in reverse. Starts nest: the outermost Shutdown shuts down.
// Main thread only.
#pragma once

#include "platform/core/Module.h"

#include <string_view>
#include <vector>

namespace Engine {

struct StartOptions {
    std::vector<const Module*> modules;       // modules above the engine, installed after its own in this order
    // Engine modules an application does without ("physics", "ads", "audio", ...): their install
    // does not run, so neither their hooks nor their components are there (the registry is the
    // process's: what an earlier start registered stays known). Naming one that is no engine
    // module, or core, or one that a module still installed needs, fails the start with
    // std::invalid_argument.
    std::vector<std::string_view> leaveOut;
};

void Start(const StartOptions& options = {});
void Shutdown();
bool started();
std::vector<std::string_view> startedModules();   // installed modules, in installation order
bool installed(std::string_view module);          // by name, as startedModules lists it

// Start for as long as it lives: the hosts hold one, so a host that fails to open shuts down too.
class EngineRun {
public:
    explicit EngineRun(const StartOptions& options = {}) { Start(options); }
    ~EngineRun() { Shutdown(); }
    EngineRun(const EngineRun&) = delete;
    EngineRun& operator=(const EngineRun&) = delete;
};

}  // namespace Engine
