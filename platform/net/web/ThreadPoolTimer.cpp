// The page has no worker threads: a "thread-pool" timer ticks on the browser's own timer events,
// between frames on the main thread. The contract holds as it does with threads: ticks never
// overlap, and after Stop, Start or the destructor no tick of the old schedule begins.
#include "platform/net/ThreadPoolTimer.h"
#include "platform/core/Guarded.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>

namespace Engine {

// Shared with the pending browser timeout, so a tick that outlives its timer object finds a stopped state.
struct ThreadPoolTimer::State : std::enable_shared_from_this<ThreadPoolTimer::State> {
    explicit State(Tick t) : tick(std::move(t)) {}

    Tick tick;
    std::chrono::microseconds period{1};
    uint64_t generation = 0;    // advanced by every Start and Stop; a timeout of an older one is dropped
    bool running = false;
    double due = 0;             // ms on the page's clock of the tick waited for
    long timeoutId = 0;         // the browser's pending timeout, 0 none

    // The browser's timeout holds one reference to the state until it fires or is cleared.
    struct Wait {
        std::shared_ptr<State> state;
        uint64_t generation;
    };

    void Arm(double at, uint64_t gen) {
        due = at;
        auto* wait = new Wait{shared_from_this(), gen};
        timeoutId = emscripten_set_timeout(&Fired, std::max(0.0, at - emscripten_get_now()), wait);
        pending = wait;
    }

    void Cancel() {
        if (!pending) return;
        emscripten_clear_timeout(timeoutId);
        delete pending;   // may drop the last reference: nothing of the state is used after this
        pending = nullptr;
    }

    static void Fired(void* data) {
        auto* wait = static_cast<Wait*>(data);
        std::shared_ptr<State> self = std::move(wait->state);
        const uint64_t gen = wait->generation;
        if (self->pending == wait) self->pending = nullptr;
        delete wait;
        if (gen != self->generation || !self->running) return;
        Guarded([&] { self->tick(); });
        if (gen != self->generation || !self->running) return;   // the tick stopped or restarted it
        const double now = emscripten_get_now();
        double next = self->due + static_cast<double>(self->period.count()) / 1000.0;
        if (next < now) next = now;   // fell behind: don't burst to catch up
        self->Arm(next, gen);
    }

    void Stop() {
        if (!running) return;
        running = false;
        ++generation;
        Cancel();
    }

    Wait* pending = nullptr;
};

ThreadPoolTimer::ThreadPoolTimer(Tick tick) : m_State(std::make_shared<State>(std::move(tick))) {}

ThreadPoolTimer::~ThreadPoolTimer() { m_State->Stop(); }

void ThreadPoolTimer::Start(std::chrono::microseconds dueTime, std::chrono::microseconds period) {
    m_State->Cancel();
    m_State->period = std::max(period, std::chrono::microseconds(1));
    m_State->running = true;
    const uint64_t gen = ++m_State->generation;
    m_State->Arm(emscripten_get_now() + static_cast<double>(dueTime.count()) / 1000.0, gen);
}

void ThreadPoolTimer::Stop() { m_State->Stop(); }

void ThreadPoolTimer::StopAndWait() { m_State->Stop(); }   // one thread: no tick can be running elsewhere

bool ThreadPoolTimer::running() const { return m_State->running; }

}  // namespace Engine
