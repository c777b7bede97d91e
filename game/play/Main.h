// The entry component of the game scene. At creation it fixes the application's settings and
// starts the managers in order: sound, advertising, the game (first level laid out), the screens.
// Each frame it offers two development keys: A taps, C empties the level.
#pragma once

#include "framework/core/MonoSingleton.h"

namespace Game {

class Main : public Framework::MonoSingleton<Main> {
public:
    static bool isDestroy;   // true once the entry component is gone (the application is closing)

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace Game
