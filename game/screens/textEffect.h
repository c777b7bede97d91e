// The score pop-up that rises from a landed bridge: "GOOD!" or "PERFECT!" with the combo count.
// interface only: body comes with the screens
#pragma once

#include "framework/core/ObjectPool.h"
#include "platform/core/Behaviour.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

#include <array>
#include <string>

namespace Game {

class textEffect : public Engine::Behaviour {
public:
    std::array<std::string, 2> strDatas{"GOOD!", "PERFECT!"};                             // by type
    std::array<Engine::Color, 2> colors{Engine::Color{0.4f, 1.f, 0.4f, 1.f}, Engine::Color{1.f, 0.6f, 0.9f, 1.f}};

    // Shows the pop-up at `targetVector2` in the canvas (type 0 good, 1 perfect) and gives it back
    // to `objectPool` when its animation ends.
    void OnShow(Framework::ObjectPool<textEffect>* objectPool, Engine::Vector2 targetVector2, int type, int comb);
};

}  // namespace Game
