// Registers every gameplay component (after the screens' and services' below it) and hands the
// screens the play session, so templates and scene files can name them. The game module's install
// runs it (GameModule.h); a test that builds a game world without the module runs it itself.
#pragma once

namespace Game {

void RegisterPlayComponents();

}  // namespace Game
