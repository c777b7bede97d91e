// The last platform of every level: it gives the herd its standing places (the children of
// "0/pos") and, when the level is won, sets off five fireworks over itself, one a second, each
// with a strong vibration. The fireworks come from a pool made by the first Init and kept for the
// platform's life, so later levels reuse them.
#pragma once

#include "framework/core/ObjectPool.h"
#include "framework/core/TimerHandle.h"
#include "game/play/cubePanel.h"
#include "platform/math/Vector.h"

#include <optional>
#include <vector>

namespace Game {

class successPanel : public cubePanel {
public:
    static constexpr int kExplosions = 5;
    static constexpr float kExplosionInterval = 1.f;   // seconds between bursts
    static constexpr float kExplosionLife = 5.f;       // seconds a burst stays out before going back

    void Init() override;                                        // collider on; explosion pool made once
    std::vector<Engine::Vector3> OnGetPosList(int count) const;  // world positions of the first count places
    void OnGetPosList(int count, std::vector<Engine::Vector3>& spots) const;   // the same, into `spots`
    void OnExplosion();                                          // five explosions, one a second

private:
    void OnExplosionBurst();
    // myTransform (own transform, set by Init) and myCapsuleCollider come from cubePanel.                                     // one firing of the series

    Engine::Ref<Engine::Transform> posTransform;                 // child "0/pos": the standing places
    std::optional<Framework::ObjectPool<Engine::GameObject>> explosionPool;
    Framework::TimerHandle explosionTimerObject;                 // the series' run
};

}  // namespace Game
