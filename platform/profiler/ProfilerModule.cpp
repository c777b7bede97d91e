/*
 * Describes the profiler to the module system through one shared descriptor, built on the first
 * call, whose callbacks forward start-up and shutdown to Profiler.
 */
#include "platform/profiler/ProfilerModule.h"
#include "platform/core/Module.h"
#include "platform/profiler/Profiler.h"

namespace Engine {

const Module& ProfilerModule() {
    static const Module m{"profiler", {"core"}, "frame samples, allocation counts and the profile log, while switched on",
                          [](ModuleSetup& setup) { Profiler::Install(setup); }, [] { Profiler::Shutdown(); }};
    return m;
}

}  // namespace Engine
