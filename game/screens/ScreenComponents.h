// Keeps every screen component's registration linked in (after the services' below them), so
// templates and scene files can name them. The gameplay's registration calls it.
#pragma once

namespace Game {

void RegisterScreenComponents();

}  // namespace Game
