#include "platform/net/ThreadPoolTimer.h"
#include "platform/core/Guarded.h"
#include "platform/net/IoPool.h"

#include <asio/steady_timer.hpp>

#include <atomic>
#include <mutex>
#include <thread>

namespace Engine {

// Shared with the pending waits, so a tick that outlives its timer object finds a stopped state.
struct ThreadPoolTimer::State : std::enable_shared_from_this<ThreadPoolTimer::State> {
    explicit State(Tick t) : tick(std::move(t)), timer(IoPool::context()) {}

    std::mutex lock;                  // guards timer, generation, period, running
    std::mutex tickLock;              // one tick at a time; held for the whole tick
    Tick tick;
    asio::steady_timer timer;
    std::chrono::microseconds period{1};
    uint64_t generation = 0;          // advanced by every Start and Stop; a wait of an older one is dropped
    bool running = false;
    std::atomic<std::thread::id> tickThread{};   // the thread inside tick(), if any

    void Arm(asio::steady_timer::time_point at, uint64_t gen) {
        timer.expires_at(at);
        timer.async_wait([self = shared_from_this(), gen](const std::error_code& ec) {
            if (!ec) self->Fire(gen);
        });
    }

    bool Current(uint64_t gen) {
        std::lock_guard guard(lock);
        return gen == generation && running;
    }

    void Fire(uint64_t gen) {
        if (!Current(gen)) return;
        {
            std::lock_guard guard(tickLock);
            if (!Current(gen)) return;   // stopped while waiting for the previous tick
            tickThread.store(std::this_thread::get_id());
            // An exception must not reach asio's run loop: it would end the pool thread, and the program.
            Guarded([this] { tick(); });
            tickThread.store(std::thread::id{});
        }
        std::lock_guard guard(lock);
        if (gen != generation || !running) return;
        auto next = timer.expiry() + period;
        const auto now = asio::steady_timer::clock_type::now();
        if (next < now) next = now;   // fell behind: don't burst to catch up
        Arm(next, gen);
    }

    void Stop() {
        std::lock_guard guard(lock);
        if (!running) return;
        running = false;
        ++generation;
        timer.cancel();
    }
};

ThreadPoolTimer::ThreadPoolTimer(Tick tick) : m_State(std::make_shared<State>(std::move(tick))) {}

ThreadPoolTimer::~ThreadPoolTimer() { m_State->Stop(); }

void ThreadPoolTimer::Start(std::chrono::microseconds dueTime, std::chrono::microseconds period) {
    std::lock_guard guard(m_State->lock);
    m_State->timer.cancel();
    m_State->period = std::max(period, std::chrono::microseconds(1));
    m_State->running = true;
    const uint64_t gen = ++m_State->generation;
    m_State->Arm(asio::steady_timer::clock_type::now() + dueTime, gen);
}

void ThreadPoolTimer::Stop() { m_State->Stop(); }

void ThreadPoolTimer::StopAndWait() {
    m_State->Stop();
    if (m_State->tickThread.load() == std::this_thread::get_id()) return;   // called by the tick itself
    // A tick that passed its generation check holds tickLock until it returns; later ones see the stop.
    std::lock_guard wait(m_State->tickLock);
}

bool ThreadPoolTimer::running() const {
    std::lock_guard guard(m_State->lock);
    return m_State->running;
}

}  // namespace Engine
