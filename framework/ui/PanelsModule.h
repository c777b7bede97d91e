// The framework UI as a module of the program: its component (UIScrollPage, the paged scroll
// view) registered for templates and Instantiate. A program that uses the framework's panels hands
// it to its host's Options::modules.
#pragma once

namespace Engine {
struct Module;
}

namespace Framework {

const Engine::Module& PanelsModule();

}  // namespace Framework
