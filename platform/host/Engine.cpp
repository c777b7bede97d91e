/*
 * Brings modules up in dependency order and takes them down in reverse, using one process-wide
 * list and a count of starts. Start checks the names to leave out, then hands the remaining
 * modules to Install, which appends each to the list and runs its install function. Shutdown
 * empties the list from the back once the count reaches zero. Nested starts share the list and add
 * just the modules it lacks.
 */
#include "platform/host/Engine.h"
#include "platform/ads/AdScreen.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioSystem.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/input/Input.h"
#include "platform/net/NetModule.h"
#include "platform/physics/Physics.h"
#include "platform/render/Graphics.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UIRegistration.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Engine {

namespace {

// The start-up order: a module comes after every module it needs.
std::vector<const Module*> EngineModules() {
    return {&CoreModule(),    &InputModule(),   &RenderModule(),    &AssetsModule(), &NetModule(), &EffectsModule(),
            &TweenModule(),   &PhysicsModule(), &AnimationModule(), &AudioModule(),  &UIModule(),  &AdsModule()};
}

// The module pointer is borrowed: a Module passed in StartOptions must outlive the final Shutdown,
// which still reads it.
struct Installed {
    const Module* module;
    ModuleSetup setup;
};

struct EngineState {
    std::vector<Installed> installed;
    int starts = 0;
};
EngineState& S() {
    static EngineState s;
    return s;
}

bool IsInstalled(std::string_view name) {
    const auto& list = S().installed;
    return std::any_of(list.begin(), list.end(), [&](const Installed& i) { return i.module->name == name; });
}

bool Named(const std::vector<std::string_view>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

void Install(const Module& module, const std::vector<std::string_view>& leftOut) {
    if (IsInstalled(module.name)) return;
    // The installed list is consulted before leftOut, so a need met by an outer start passes even
    // if this start leaves it out.
    for (std::string_view need : module.needs) {
        if (IsInstalled(need)) continue;
        if (Named(leftOut, need))
            throw std::invalid_argument("Engine::Start: module \"" + std::string(module.name) + "\" needs \"" + std::string(need) +
                                        "\", which StartOptions::leaveOut leaves out");
        throw std::logic_error("Engine::Start: module \"" + std::string(module.name) + "\" needs \"" + std::string(need) +
                               "\", which is not installed before it");
    }
    // Listed before install runs, so if install throws, Shutdown still finds the entry; a module's
    // shutdown must therefore cope with a half-finished install.
    Installed& entry = S().installed.emplace_back(Installed{&module, {}});
    module.install(entry.setup);
}

}  // namespace

void Start(const StartOptions& options) {
    EngineState& s = S();
    // Counted before anything can throw, so the Shutdown in the catch block takes back this start
    // and no other.
    ++s.starts;
    try {
        const std::vector<const Module*> engine = EngineModules();
        for (std::string_view name : options.leaveOut) {
            if (name == CoreModule().name) throw std::invalid_argument("Engine::Start: the core module cannot be left out");
            if (std::none_of(engine.begin(), engine.end(), [&](const Module* m) { return m->name == name; }))
                throw std::invalid_argument("Engine::Start: there is no engine module \"" + std::string(name) + "\" to leave out");
        }
        for (const Module* module : engine)
            if (!Named(options.leaveOut, module->name)) Install(*module, options.leaveOut);
        for (const Module* module : options.modules) Install(*module, options.leaveOut);
    } catch (...) {
        Shutdown();   // a start that fails leaves nothing of itself behind
        throw;
    }
}

void Shutdown() {
    EngineState& s = S();
    // After two Starts, the first Shutdown lowers the count to 1 and returns; the second reaches 0
    // and tears down. A surplus call does nothing.
    if (s.starts == 0 || --s.starts > 0) return;
    while (!s.installed.empty()) {
        Installed& last = s.installed.back();
        if (last.module->shutdown) last.module->shutdown();
        last.setup.Undo();
        s.installed.pop_back();
    }
}

// Reads the count, not the list: already true while modules install, already false while they shut
// down.
bool started() { return S().starts > 0; }

bool installed(std::string_view module) { return IsInstalled(module); }

std::vector<std::string_view> startedModules() {
    std::vector<std::string_view> names;
    for (const Installed& i : S().installed) names.push_back(i.module->name);
    return names;
}

}  // namespace Engine
