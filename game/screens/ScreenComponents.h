// Keeps every screen component's registration linked in, and the engine's UI and particle types
// registered, so templates and scene files can name them. Call once before loading templates or
// scenes (the program's start, a test's set-up).
#pragma once

namespace Game {

void RegisterScreenComponents();

}  // namespace Game
