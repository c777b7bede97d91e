// A real-time thread timer: ticks on the shared I/O pool whatever the frame rate or time scale,
// and hands each tick's call to the main thread through Core::Invoke, in tick order.
// Used by the network connection; game code uses TimerSystem instead.
//
//   Framework::Timer ping(onPing, 5.f, 0);   // every 5 s until stopped
//   ping.onStopEvent().Subscribe([] { ... });
#pragma once

#include "framework/core/ObjectCallback.h"
#include "platform/core/Delegate.h"

#include <any>
#include <memory>

namespace Framework {

class Timer {
public:
    static constexpr float MIN_TIME = 0.0001f;   // the shortest period, seconds

    // --- Construction ----------------------------------------------------------------------
    // Calls `timerCallback(arg)` at once on this thread if `invoke`, then ticks every
    // max(interval, MIN_TIME) seconds. count <= 0: until stopped; n > 0: n ticks, then it stops.
    Timer(ObjectCallback timerCallback, float interval, int count = 0, std::any arg = {}, bool invoke = false);
    // Stops without raising onStopEvent. A tick running meanwhile on a pool thread finishes
    // safely; calls it already queued still run on the main thread.
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // --- State (any thread) ----------------------------------------------------------------
    int count() const;      // ticks left; <= 0: unlimited
    bool running() const;
    // Raised when the timer stops: by Stop, by its count running out, or when a tick finds no
    // dispatcher (then on the tick's thread, before that tick's call has run). Once per run: a
    // timer that is already stopped stops silently. Any thread may subscribe and unsubscribe.
    Engine::AtomicEvent<>& onStopEvent();

    // --- Control (any thread) --------------------------------------------------------------
    // interval >= 0 sets the period; count >= 0 sets the count (and the one Restart falls back
    // to), count < 0 goes back to the last one given. Calls the callback at once if `invoke`.
    // The next tick comes one full period from now, also for a timer that had stopped.
    void Restart(float interval = -1.f, int count = -1, bool invoke = false);
    // Calls the callback at once on this thread if `invoke`, raises onStopEvent, stops ticking.
    void Stop(bool invoke = false);

private:
    struct Shared;
    std::shared_ptr<Shared> m_Shared;   // what the ticks reach too: they may outlive this Timer
};

}  // namespace Framework
