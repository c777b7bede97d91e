// The profiler module: per-stage frame samples while switched on. A program that wants it hands it
// to its host's Options::modules.
#pragma once

namespace Engine {

struct Module;

const Module& ProfilerModule();

}  // namespace Engine
