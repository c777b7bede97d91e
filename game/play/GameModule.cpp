/*
 * Builds the game's module description once, on the first call, so every later call returns the
 * same object, whose install step registers the components.
 */
#include "game/play/GameModule.h"

#include "game/play/PlayComponents.h"
#include "platform/core/Module.h"

namespace Game {

const Engine::Module& GameModule() {
    static const Engine::Module m{"game", {"physics", "animation", "audio", "ui", "content"},
                                  "the gameplay's, screens' and services' components; MiraboAppConfig",
                                  [](Engine::ModuleSetup&) { RegisterPlayComponents(); }};
    return m;
}

}  // namespace Game
