// The built-in player (--autoplay[=MODE]). It plays through the engine's input queue as a person
// would: it presses the start button, taps the play area when the red bridge's tip is where its
// mode wants it, 3 seconds after the result screen opens (time to read the counters) presses its
// next-level or retry button, and closes an interstitial ad once its close button shows. It reads the game's state to judge the moment, and never calls
// the game.
//
//   perfect     tap when the tip is in the next platform's perfect zone
//   good        tap when the tip is over the next platform but outside its perfect zone
//   miss-at=K   as perfect, but tap over the water at the K-th tap of each level
//   random      each tap perfect, good or over the water (60 / 30 / 10 in a hundred), drawn from
//               its own generator so the game's draws stay as they would be
//   first       an impatient player who skips where it can: tap as soon as the tip is over a
//               platform further on than the next; the next one only after a whole turn of the
//               bridge has passed without such a chance
#pragma once

#include "platform/math/Vector.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>

namespace Game {
class GameManager;
}

namespace App {

class PlayWatch;

class AutoPlayer {
public:
    enum class Aim { Perfect, Good, Water, First };
    struct Mode {
        enum class Kind { Perfect, Good, MissAt, Random, First } kind = Kind::Perfect;
        int missAt = 0;                                   // MissAt: the tap of each level that misses
        static Mode Parse(const std::string& text);       // throws std::invalid_argument naming the mode
    };

    static constexpr float kResultReadSeconds = 3.f;      // from the result screen opening to the press
    static constexpr float kAimPatience = 5.f;            // two turns of the bridge; then any landing will do
    static constexpr float kOneTurn = 2.5f;               // of the red bridge

    AutoPlayer(Mode mode, uint32_t seed, PlayWatch& watch, std::optional<int> levels);

    void Tick();                                          // once a frame, after the watch's
    bool done() const { return m_Done; }                  // pressed the last level's result button (and let go)
    int levelsFinished() const { return m_Finished; }
    int tapsThisLevel() const { return m_Taps; }

private:
    void Click(Engine::Vector2 at);                       // press now, release next frame
    bool TryPressButton(const char* path);                // true once pressed
    void Play(Game::GameManager& game);
    Aim NextAim();
    bool WantsTap(const Game::GameManager& game, Aim aim) const;
    static bool TipOverWater(const Game::GameManager& game);   // clear of every platform near the player
    static int TouchedIndex(const Game::GameManager& game);    // of the platform the tip last entered, -1 if none

    Mode m_Mode;
    std::mt19937 m_Random;
    PlayWatch& m_Watch;
    std::optional<int> m_Levels;
    std::optional<Engine::Vector2> m_Held;                // a press to let go of next frame
    std::optional<int> m_WaitingFrom;                     // passCubeCount when the last tap went out, until it is judged
    float m_TappedAt = 0.f;                               // unscaled seconds of the last tap
    std::optional<Aim> m_Aim;                             // of the coming tap
    float m_AimSince = 0.f;                               // unscaled seconds when the red bridge appeared
    int m_Taps = 0;
    int m_Finished = 0;
    bool m_ResultPressed = false;                         // for the screen now open
    int m_DoneIn = 0;                                     // frames until done (the last press still has to click)
    bool m_Done = false;
    bool m_Impatient = false;                             // said once that a wanted moment did not come
};

}  // namespace App
