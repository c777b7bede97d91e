// Keeps every game component's registration linked in, so templates and scene files can name them.
// Call once before loading templates or scenes (the program's start, a test's set-up).
#pragma once

namespace Game {

void RegisterPlayComponents();

}  // namespace Game
