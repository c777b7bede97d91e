// The content services as a module of the program: their component (SoundObject, the pooled
// sound player of SoundSystem) registered for templates and Instantiate. A program that uses the
// content services hands it to its host's Options::modules.
#pragma once

namespace Engine {
struct Module;
}

namespace Framework {

const Engine::Module& ContentModule();

}  // namespace Framework
