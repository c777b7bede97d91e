// The game manager as the screens see it (game/screens/PlaySession.h).
#pragma once

namespace Game {

class PlaySession;

PlaySession* GameSession();   // forwards to GameManager::instance()

}  // namespace Game
