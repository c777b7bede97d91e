// The networking subsystem as a module of the program: NetworkSystem::Update once per frame, and
// NetworkSystem::OnDestroy (every connection closed, without events) when the engine shuts down.
// A program that uses connections hands it to its host's Options::modules.
#pragma once

namespace Engine {
struct Module;
}

namespace Framework {

const Engine::Module& NetworkModule();
bool NetworkModuleInstalled();         // between the module's install and its shutdown
bool FirstUseWithoutNetworkModule();   // true once while the module is not installed (again after an install)

}  // namespace Framework
