#include "framework/core/TimerObject.h"

#include <utility>

namespace Framework {

TimerObject::TimerObject() {
    RegisterMethod(FUNTION, Engine::Delegate<void()>(this, &TimerObject::OnTimerCallback));
    onStopEvent.Reserve(2);   // the pool's handler and one user's: a run subscribes without allocating
}

void TimerObject::StartTimer(ObjectCallback timerCallback, bool pause, float time, float interval, int count, std::any arg) {
    CancelInvoke(FUNTION);   // nothing of an earlier run may fire into this one
    m_TimerCallback = std::move(timerCallback);
    m_Arg = std::move(arg);
    m_Time = time;
    m_Interval = interval;
    m_Count = count;
    m_Running = true;
    ++m_Generation;
    if (!pause) Schedule();
}

void TimerObject::Restart(float time, float interval, int count) {
    if (!m_Running) return;
    if (time >= 0.f) m_Time = time;
    if (interval >= 0.f) m_Interval = interval;
    if (count >= 0) m_Count = count;
    CancelInvoke(FUNTION);
    Schedule();
}

void TimerObject::Pause() {
    if (m_Running) CancelInvoke(FUNTION);
}

void TimerObject::Complete() {
    if (!m_Running) return;
    CancelInvoke(FUNTION);
    Call();
}

void TimerObject::Stop(bool destroy) {
    m_TimerCallback = {};
    m_Arg.reset();
    CancelInvoke(FUNTION);
    m_Running = false;
    ++m_Generation;
    if (destroy) {
        Engine::Object::Destroy(this);
        return;
    }
    // The subscribers are taken off before they hear of the stop: one of them may start this
    // timer again (it is back in the pool by then), and the new run's subscriptions must stay.
    Engine::Event<TimerObject*> stopping;
    std::swap(stopping, onStopEvent);
    stopping.Invoke(this);
    stopping.Clear();
    if (onStopEvent.Empty()) std::swap(stopping, onStopEvent);   // hand the storage back for the next run
}

void TimerObject::Schedule() {
    if (m_Interval > 0.f) InvokeRepeating(FUNTION, m_Time, m_Interval);
    else Invoke(FUNTION, m_Time);
}

void TimerObject::OnTimerCallback() {
    const Engine::Ref<TimerObject> self(this);
    const uint32_t run = m_Generation;
    // A callback that throws still uses up its call, so a counted timer always ends.
    try {
        Call();
    } catch (...) {
        CountDown(self, run);
        throw;
    }
    CountDown(self, run);
}

void TimerObject::CountDown(const Engine::Ref<TimerObject>& self, uint32_t run) {
    // The call may have stopped this timer, and it may already serve someone else: then its
    // count is no longer this run's to run down.
    if (!self || m_Generation != run) return;
    if (m_Count > 0 && --m_Count == 0) Stop(false);
}

void TimerObject::Call() {
    if (!m_TimerCallback) return;
    // Held on the stack during the call: Stop clears the fields, and the callback must not be
    // destroyed while it runs, nor the argument it reads. Put back afterwards unless the call
    // ended this run (stopped, destroyed, or started anew).
    struct Held {
        TimerObject* timer;
        Engine::Ref<TimerObject> self;
        uint32_t run;
        ObjectCallback callback;
        std::any arg;
        ~Held() {
            if (!self || timer->m_Generation != run || timer->m_TimerCallback) return;
            timer->m_TimerCallback = std::move(callback);
            timer->m_Arg = std::move(arg);
        }
    } held{this, Engine::Ref<TimerObject>(this), m_Generation, std::move(m_TimerCallback), std::move(m_Arg)};
    m_TimerCallback = {};
    held.callback(held.arg);
}

}  // namespace Framework
