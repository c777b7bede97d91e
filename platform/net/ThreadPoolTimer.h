// A repeating real-time timer whose ticks run on the shared I/O pool threads.
// Ticks of one timer never overlap. Stop, Start and the destructor may be called from any thread,
// including from inside a tick; none of them waits for a tick in progress, and after any of them
// returns no tick of the old schedule begins. A tick that throws is logged at severity Exception
// and the timer goes on.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace Engine {

class ThreadPoolTimer {
public:
    using Tick = std::function<void()>;

    explicit ThreadPoolTimer(Tick tick);
    // Stops without waiting: a tick already running finishes on its own thread, and the tick
    // function stays alive until it has. What the tick reaches through it must outlive it too
    // (hold it by shared_ptr), or call StopAndWait first.
    ~ThreadPoolTimer();
    ThreadPoolTimer(const ThreadPoolTimer&) = delete;
    ThreadPoolTimer& operator=(const ThreadPoolTimer&) = delete;

    // --- Control ---------------------------------------------------------------------------
    // First tick after dueTime, then every period (at least one microsecond). Restarts if running.
    void Start(std::chrono::microseconds dueTime, std::chrono::microseconds period);
    void Stop();
    // Stop, then wait until a tick running on another thread has returned (from inside a tick it
    // does not wait). Never call it while holding a lock that the tick takes.
    void StopAndWait();
    bool running() const;

private:
    struct State;
    std::shared_ptr<State> m_State;
};

}  // namespace Engine
