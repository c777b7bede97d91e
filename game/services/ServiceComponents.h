// Registers the services' components (the sound manager) and the configuration asset's kind, so
// templates, scene files and Resources can name them. The screens' registration runs it, as part of the game module's install (GameModule.h).
#pragma once

namespace Game {

void RegisterServiceComponents();

}  // namespace Game
