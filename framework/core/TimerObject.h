// A game-time timer: calls its callback after a delay, once or repeatedly, on the main thread.
// TimerSystem hands these out from its pool; a stopped timer goes back there and may serve
// another user, so keep a TimerHandle (TimerHandle.h) rather than the pointer.
#pragma once

#include "framework/core/ObjectCallback.h"
#include "platform/core/Behaviour.h"

#include <any>
#include <cstdint>

namespace Framework {

class TimerObject : public Engine::Behaviour {
public:
    static constexpr const char* FUNTION = "OnTimerCallback";   // the name its scheduled calls use

    // Raised once when the timer stops without being destroyed; the subscriptions end with it.
    Engine::Event<TimerObject*> onStopEvent;

    TimerObject();

    // --- Properties (set only by the timer) -------------------------------------------------
    const ObjectCallback& timerCallback() const { return m_TimerCallback; }
    const std::any& arg() const { return m_Arg; }
    float time() const { return m_Time; }           // delay before the first call
    float interval() const { return m_Interval; }   // period; <= 0: a single scheduled call
    int count() const { return m_Count; }           // calls left; <= 0: unlimited
    bool isRunning() const { return m_Running; }    // started and not stopped since (paused counts)
    uint32_t generation() const { return m_Generation; }   // advances at every start and stop

    // --- Control (main thread) --------------------------------------------------------------
    // Stores the values and, unless `pause`, schedules the first call after `time` seconds of
    // game time, then one every `interval` seconds if it is above 0.
    void StartTimer(ObjectCallback timerCallback, bool pause, float time, float interval, int count, std::any arg = {});
    // Negative arguments keep the stored value. Cancels what is scheduled and schedules anew from now.
    void Restart(float time = -1.f, float interval = -1.f, int count = -1);
    void Pause();                 // nothing scheduled until Restart; values kept
    void Complete();              // one call at once, nothing scheduled after; count unchanged
    // Clears callback and argument and cancels what is scheduled. destroy true: the component is
    // destroyed (end of frame), nothing raised. destroy false: onStopEvent, then no subscribers.
    void Stop(bool destroy = false);
    // A stopped timer ignores Restart, Pause and Complete until it is started again.

private:
    void OnTimerCallback();       // the scheduled call
    void Schedule();
    void Call();                  // timerCallback(arg), safe against the call stopping or destroying the timer
    void CountDown(const Engine::Ref<TimerObject>& self, uint32_t run);

    ObjectCallback m_TimerCallback;
    std::any m_Arg;
    float m_Time = 0.f;
    float m_Interval = 0.f;
    int m_Count = 0;
    uint32_t m_Generation = 0;
    bool m_Running = false;
};

}  // namespace Framework
