// Keeps every gameplay component's registration linked in (after the screens' and services' below
// it) and hands the screens the play session, so templates and scene files can name them. Call
// once before loading templates or scenes (the program's start, a test's set-up).
#pragma once

namespace Game {

void RegisterPlayComponents();

}  // namespace Game
