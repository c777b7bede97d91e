// The end-of-level screen: outcome, level, counted-up best combo, good and perfect landings,
// confetti after a win, and the next-level or retry button.
// interface only: body comes with the screens
#pragma once

#include "framework/core/Singleton.h"

namespace Engine {
class Transform;
}

namespace Game {

class resultPanel : public Framework::Singleton<resultPanel> {
public:
    resultPanel() = default;

    void Init(Engine::Transform* myTransform);
    void OnShowResult(bool isSuccess);
};

}  // namespace Game
