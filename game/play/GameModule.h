// The game as a module of the program: every gameplay, screen and service component and the
// configuration asset's kind registered, so the game's scenes and templates can name them. The
// program hands it to its host's Options::modules after the framework's content module.
#pragma once

namespace Engine {
struct Module;
}

namespace Game {

const Engine::Module& GameModule();

}  // namespace Game
