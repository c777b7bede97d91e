// Registers every screen component (after the services' below them), so templates and scene
// files can name them. The gameplay's registration runs it, as part of the game module's install.
#pragma once

namespace Game {

void RegisterScreenComponents();

}  // namespace Game
