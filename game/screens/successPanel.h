// The last platform of every level: it gives the herd its standing places and sets off the
// explosions of a won level.
// interface only: body comes with the screens
#pragma once

#include "framework/core/ObjectPool.h"
#include "framework/core/TimerHandle.h"
#include "game/play/cubePanel.h"

#include <optional>
#include <vector>

namespace Game {

class successPanel : public cubePanel {
public:
    void Init() override;                                        // collider on; explosion pool made once
    std::vector<Engine::Vector3> OnGetPosList(int count) const;  // world positions of the first count places
    void OnExplosion();                                          // five explosions, one a second

private:
    Engine::Ref<Engine::Transform> posTransform;                 // child "0/pos": the standing places
    std::optional<Framework::ObjectPool<Engine::GameObject>> explosionPool;
    Framework::TimerHandle explosionTimerObject;
};

}  // namespace Game
