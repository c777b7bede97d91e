// A repeating real-time timer whose ticks run on the shared I/O pool threads.
// Ticks of one timer never overlap; Stop may be called from any thread, including from a tick.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace Engine {

class ThreadPoolTimer {
public:
    using Tick = std::function<void()>;

    explicit ThreadPoolTimer(Tick tick);
    ~ThreadPoolTimer();                    // stops; a tick already running finishes on its own thread
    ThreadPoolTimer(const ThreadPoolTimer&) = delete;
    ThreadPoolTimer& operator=(const ThreadPoolTimer&) = delete;

    // First tick after dueTime, then every period (at least one microsecond).
    void Start(std::chrono::microseconds dueTime, std::chrono::microseconds period);
    void Stop();
    bool running() const;

private:
    struct State;
    std::shared_ptr<State> m_State;
};

}  // namespace Engine
