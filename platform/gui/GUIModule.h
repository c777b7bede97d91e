// The immediate-mode GUI module: the OnGUI pass over Dear ImGui at HookOrder::GUI. It attaches to
// the window host, so it sits above the hosts: a program hands it to its host's Options::modules.
#pragma once

namespace Engine {

struct Module;

const Module& GUIModule();

}  // namespace Engine
