// What the screens read of the play and ask of it: the level, the counters of the level just
// played, and the three moves a screen starts (begin, next level, rebuild). The gameplay sits above
// the screens and gives them its session (the game manager) at registration, so the screens never
// include the gameplay.
#pragma once

namespace Game {

class PlaySession {
public:
    // The session of the play, from the source the gameplay set; null before it did.
    static PlaySession* current();
    static void SetSource(PlaySession* (*source)());

    virtual int level() const = 0;
    virtual int maxCombo() const = 0;     // of the level just played
    virtual int goods() const = 0;
    virtual int perfects() const = 0;

    virtual void Begin() = 0;          // the title's start: the first platforms rise
    virtual void NextLevel() = 0;      // one level on (the last one repeats), stored at once
    virtual void Rebuild() = 0;        // the level laid out again from empty pools

protected:
    ~PlaySession() = default;
};

}  // namespace Game
