// Keeps the services' components (the sound manager) and the framework's content components
// registered, so templates and scene files can name them. The screens' registration calls it.
#pragma once

namespace Game {

void RegisterServiceComponents();

}  // namespace Game
