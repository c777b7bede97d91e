// A handle to one run of a pooled TimerObject. A stopped timer goes back to the pool and may serve
// another user; the handle remembers the run it was made for, so once that run has ended it reads
// as not running and Stop does nothing, whoever the timer serves now.
//
//   Framework::TimerHandle confetti = Framework::TimerSystem::Start(spray, false, 0.f, 1.f, 5, {});
//   ...
//   confetti.Stop();   // stops the confetti run if it is still going, and nothing else
#pragma once

#include "framework/core/TimerObject.h"
#include "platform/core/Object.h"

#include <cstdint>

namespace Framework {

class TimerHandle {
public:
    TimerHandle() = default;
    // The run `timer` is on now (empty if it is null or stopped).
    TimerHandle(TimerObject* timer)
        : m_Timer(timer && timer->isRunning() ? timer : nullptr), m_Generation(timer ? timer->generation() : 0) {}

    // --- Queries ---------------------------------------------------------------------------
    // True while the run is in use: scheduled, paused, or waiting after its single call.
    bool IsRunning() const { return Get() != nullptr; }
    explicit operator bool() const { return IsRunning(); }
    // The timer while it is on this run, else null.
    TimerObject* Get() const {
        TimerObject* timer = m_Timer.Get();
        return timer && timer->isRunning() && timer->generation() == m_Generation ? timer : nullptr;
    }

    // --- Control ---------------------------------------------------------------------------
    void Stop() {   // Stop(false) if the run is still going; the timer then returns to its pool
        if (TimerObject* timer = Get()) timer->Stop(false);
        Reset();
    }
    void Reset() { m_Timer.Reset(); }

private:
    Engine::Ref<TimerObject> m_Timer;
    uint32_t m_Generation = 0;
};

}  // namespace Framework
