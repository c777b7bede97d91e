/*
 * Lends pooled timers and gets them back through their own stop event. Start takes a timer from
 * the pool and starts it; Stop(false) later raises onStopEvent, which reaches OnTimerStop through
 * m_StopHandler and returns the timer to the pool. Clearing, by call or on destruction, goes
 * through ClearPool.
 */
#include "framework/core/TimerSystem.h"

#include "platform/core/Invoker.h"

namespace Framework {

TimerSystem::TimerSystem()
    : m_TimerPool([this] { return gameObject()->AddComponent<TimerObject>(); },
                  [](TimerObject* timer) {
                      timer->Stop(false);
                      timer->SetEnabled(false);
                  },
                  [this](TimerObject* timer) {
                      // A stop strips the timer of its subscribers, so the handler must be
                      // subscribed again for the next run; without it that run's stop would not
                      // return the timer here.
                      timer->onStopEvent.Subscribe(m_StopHandler);
                      timer->SetEnabled(true);
                  },
                  [](TimerObject* timer) { timer->SetEnabled(false); }),
      m_StopHandler([this](TimerObject* timer) { OnTimerStop(timer); }) {
    m_TimerPool.Reserve(kReservedTimers);
}

TimerObject* TimerSystem::Start(ObjectCallback timerCallback, bool pause, float time, float interval, int count, std::any arg) {
    if (!timerCallback) {
        Engine::Debug::LogError(LOG_CALLBACK_NULL);
        return nullptr;
    }
    TimerObject* timer = instance()->m_TimerPool.Get();
    // Starting advances the generation, so a handle to an earlier run no longer matches.
    timer->StartTimer(std::move(timerCallback), pause, time, interval, count, std::move(arg));
    return timer;
}

void TimerSystem::Prepare(size_t count) {
    if (!hasInstance()) return;   // never made just for this
    instance()->m_TimerPool.Prepare(count);
    Engine::Invoker::Reserve(count);   // each running timer waits on one scheduled call
}

void TimerSystem::Clear() {
    if (hasInstance()) instance()->ClearPool();
}

void TimerSystem::OnDestroy() { ClearPool(); }

void TimerSystem::ClearPool() { m_TimerPool.Clear(true); }

void TimerSystem::OnTimerStop(TimerObject* timer) { m_TimerPool.Remove(timer); }

}  // namespace Framework
