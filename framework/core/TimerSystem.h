// The game-time timers: a component singleton that hands out pooled TimerObjects (components on
// its own object) and takes each back as soon as it stops.
//
//   Framework::TimerHandle h = Framework::TimerSystem::Start(cb, false, 0.5f, 0.f, 1, {});
#pragma once

#include "framework/core/MonoSingleton.h"
#include "framework/core/ObjectPool.h"
#include "framework/core/TimerObject.h"

#include <any>

namespace Framework {

class TimerSystem : public MonoSingleton<TimerSystem> {
public:
    static constexpr const char* LOG_CALLBACK_NULL = "Timer callback is null.";
    static constexpr const char* LOG_TIMER_NULL = "Timer object is null.";   // kept for callers; written by nothing here

    TimerSystem();

    // --- Timers (main thread) --------------------------------------------------------------
    // A timer from the pool, started with TimerObject::StartTimer. Without a callback: the error
    // LOG_CALLBACK_NULL and null. Keep the result as a TimerHandle to stop it safely later.
    static TimerObject* Start(ObjectCallback timerCallback, bool pause, float time, float interval, int count, std::any arg = {});
    // Makes timers until `count` are in the pool, in use or free, so as many can run at once
    // without one being made then. Without a TimerSystem yet: nothing.
    static void Prepare(size_t count);
    // Stops every timer, in use or pooled; the pool forgets them (the components stay, disabled).
    // Also runs when the TimerSystem's object is destroyed.
    static void Clear();

protected:
    void OnDestroy() override;

private:
    void ClearPool();
    void OnTimerStop(TimerObject* timer);   // a stopped timer goes back to the pool

    static constexpr size_t kReservedTimers = 128;   // the pool's books hold this many timers without growing
    ObjectPool<TimerObject> m_TimerPool;
    Engine::Delegate<void(TimerObject*)> m_StopHandler;   // made once: subscribing a copy allocates nothing
};

}  // namespace Framework
