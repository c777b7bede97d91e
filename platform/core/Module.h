// An engine module: its name, the modules it needs, one line on what it installs, and the step
// that installs it. Engine::Start (platform/host/Engine.h) installs the modules in one written
// order and shuts them down in reverse; everything an install adds through its ModuleSetup (frame
// hooks, world-reset handlers) is taken out again at shutdown, so a module undoes nothing itself.
//
//   const Module& AudioModule() {
//       static const Module m{"audio", {"assets"}, "AudioSource, AudioListener; .wav/.ogg clips; source clocks",
//                             [](ModuleSetup& setup) { ...; setup.AddHook(FrameStage::PostLateUpdate, &Tick); }};
//       return m;
//   }
#pragma once

#include "platform/core/Delegate.h"
#include "platform/core/FrameStages.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Engine {

class ModuleSetup {
public:
    ModuleSetup() = default;
    ModuleSetup(const ModuleSetup&) = delete;
    ModuleSetup& operator=(const ModuleSetup&) = delete;
    ModuleSetup(ModuleSetup&&) = default;
    ModuleSetup& operator=(ModuleSetup&&) = default;
    ~ModuleSetup() = default;

    void AddHook(FrameStage stage, Delegate<void()> hook, int order = HookOrder::Default);
    void OnReset(Delegate<void()> handler);   // runs on each FrameLoop::Reset (a world emptied)
    void Undo();                              // removes what was added, newest first

private:
    std::vector<uint64_t> m_Hooks;
    std::vector<Delegate<void()>> m_Resets;
};

struct Module {
    std::string_view name;
    std::vector<std::string_view> needs;     // modules installed before this one
    std::string_view installs;               // one line: components, asset kinds, hooks
    void (*install)(ModuleSetup& setup);
    void (*shutdown)() = nullptr;            // what shutdown must do beyond removing hooks (close a device)
};

// Objects and scenes: the Transform component.
const Module& CoreModule();

}  // namespace Engine
