// Watches the game from outside, once a frame at the end of the frame, and tells what happened:
// a level laid out, the result screen opened or closed. It only reads the game's state (the game
// manager's fields, the screens' objects); the report, the level dump and the built-in player
// listen to it.
#pragma once

#include "platform/core/Delegate.h"
#include "platform/core/GameObject.h"
#include "platform/math/Vector.h"

namespace Game {
class GameManager;
}

namespace App {

class PlayWatch {
public:
    // --- Events (raised from Tick) -------------------------------------------------------------
    Engine::Event<const Game::GameManager&> onLayout;          // a new level stands laid out
    Engine::Event<const Game::GameManager&, bool> onResult;    // the result screen opened; won or not
    Engine::Event<> onResultClosed;                           // its button was pressed

    void Tick();                                              // once a frame, at its end

    // --- Reading -------------------------------------------------------------------------------
    static Game::GameManager* game();                         // the game manager once the game scene runs; null before
    static Engine::GameObject* resultScreen();                // the result screen's object, null if none (looks it up)
    bool resultOpen() const { return m_ResultOpen; }
    bool won() const { return m_Won; }                        // of the last result
    double resultOpenedAt() const { return m_ResultOpenedAt; }   // unscaled game seconds

private:
    // What tells one layout from the next: pooled pieces come back, but their places are drawn anew.
    struct Signature {
        int platforms = 0;
        Engine::Vector3 second{0.f};     // the second platform (x, z: it rises later, its y changes)
        Engine::Vector3 success{0.f};
        bool operator==(const Signature&) const = default;
    };
    static Signature SignatureOf(const Game::GameManager& game);

    Signature m_Layout;
    Engine::Ref<Engine::GameObject> m_ResultScreen;           // found once the screens are up
    bool m_ResultOpen = false;
    bool m_Won = false;
    double m_ResultOpenedAt = 0.0;
};

}  // namespace App
