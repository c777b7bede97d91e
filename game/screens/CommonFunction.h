// The game's shared helpers: a delayed call, slow motion on the game clock, the panels' pop-in,
// world-to-canvas positions and two text helpers. Main thread only.
//
//   CommonFunction::instance().DeleayToFunction([] { resultPanel::instance().OnShowResult(false); }, 2.f);
//   CommonFunction::instance().OnCommonPanelTween(tweenPanel, 0.5f, 0.8f);
#pragma once

#include "framework/core/Singleton.h"
#include "framework/core/TimerHandle.h"
#include "platform/core/Delegate.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector.h"
#include "platform/tween/Tween.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Canvas;
}

namespace Game {

class CommonFunction : public Framework::Singleton<CommonFunction> {
public:
    CommonFunction();

    Engine::Tween TimerTweener;   // the running slow-motion tween, may be empty
    Engine::Tween ScaleTweener;   // the latest panel pop-in, whatever its target

    // --- Timing ----------------------------------------------------------------------------
    // Calls targetAction once, deleayTime seconds of game time from now, on a pooled timer that
    // goes back to the timer pool after the call. There is no handle to cancel it.
    void DeleayToFunction(Engine::Delegate<void()> targetAction, float deleayTime);
    // Makes now what `count` delayed calls in flight at once need (their records and timers), so
    // making them later allocates nothing.
    void PrepareDelayedCalls(size_t count);
    // Sets the time scale to initScale at once and brings it back to 1 linearly over 1.5 s of
    // real time. resetTime is accepted and not used (the return always lasts 1.5 s).
    void BulletTime(float initScale, float resetTime);

    // --- UI --------------------------------------------------------------------------------
    // Pops target in: from value × its scale back to its scale over time seconds, out-elastic.
    // One pop-in runs at a time in the whole game: a new one first finishes the previous one.
    void OnCommonPanelTween(Engine::Transform* target, float time, float value);
    // The point in targetCanvas's rectangle (from its pivot) where worldPos appears through the
    // main camera; (0, 0) without a main camera or a canvas.
    Engine::Vector2 OnGetWorldToUIPos(Engine::Canvas* targetCanvas, Engine::Vector3 worldPos);

    // --- Text ------------------------------------------------------------------------------
    std::string OnGetMinuteWithSecond(int value);   // 59 -> "00:59", 600 -> "10:00"
    // The first limitLength UTF-16 units and replaceString when the text is longer; else the text.
    std::string onCutText(const std::string& targetString, int limitLength, const std::string& replaceString);

private:
    // One pending delayed call. Records are recycled: a call in flight holds one, and its timer's
    // stop (after the call, or by anyone else) gives it back.
    struct DelayedCall {
        Engine::Delegate<void()> action;
        Framework::TimerHandle timer;
        Framework::ObjectCallback fire;                          // bound once to this record
        Engine::Delegate<void(Framework::TimerObject*)> stopped; // bound once to this record
        bool inUse = false;
    };
    DelayedCall& FreeCall();
    void AddCall();
    void Fire(DelayedCall& call);
    void Release(DelayedCall& call);
    void OnWorldReset();

    std::vector<std::unique_ptr<DelayedCall>> m_Calls;   // every record made; addresses stay put
    std::vector<DelayedCall*> m_FreeCalls;               // records not in use

    Engine::Ref<Engine::Transform> m_ScaleTarget;        // what ScaleTweener pops in
    Engine::Vector3 m_ScaleRest{1.f};                    // and the scale it ends at
};

}  // namespace Game
