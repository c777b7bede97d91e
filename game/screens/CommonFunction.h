// The game's shared helpers: a delayed call, slow motion, the panels' pop-in, world-to-canvas
// positions and two text helpers.
// interface only: body comes with the screens
#pragma once

#include "framework/core/Singleton.h"
#include "platform/core/Delegate.h"
#include "platform/math/Vector.h"
#include "platform/tween/Tween.h"

#include <string>

namespace Engine {
class Canvas;
class Transform;
}  // namespace Engine

namespace Game {

class CommonFunction : public Framework::Singleton<CommonFunction> {
public:
    CommonFunction() = default;

    Engine::Tween TimerTweener;   // the running slow-motion tween, may be empty
    Engine::Tween ScaleTweener;   // the latest panel pop-in, whatever its target

    // --- Timing ----------------------------------------------------------------------------
    void DeleayToFunction(Engine::Delegate<void()> targetAction, float deleayTime);   // once, after game seconds
    void BulletTime(float initScale, float resetTime);

    // --- UI --------------------------------------------------------------------------------
    void OnCommonPanelTween(Engine::Transform* target, float time, float value);
    Engine::Vector2 OnGetWorldToUIPos(Engine::Canvas* targetCanvas, Engine::Vector3 worldPos);

    // --- Text ------------------------------------------------------------------------------
    std::string OnGetMinuteWithSecond(int value);
    std::string onCutText(const std::string& targetString, int limitLength, const std::string& replaceString);
};

}  // namespace Game
