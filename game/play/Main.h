// The entry component of the game scene. At creation it fixes the application's settings and
// starts the managers in order: sound, advertising, the game (first level laid out), the screens.
// With the development keys on (the program's --dev), each frame A taps and C empties the level;
// a player's run has neither.
#pragma once

#include "framework/core/MonoSingleton.h"

namespace Game {

class Main : public Framework::MonoSingleton<Main> {
public:
    static bool isDestroy;   // true once the entry component is gone (the application is closing)
    static bool developmentKeys;   // A and C work; off unless the program is run for development

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace Game
