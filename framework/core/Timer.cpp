#include "framework/core/Timer.h"
#include "framework/core/Core.h"
#include "platform/net/ThreadPoolTimer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <optional>

namespace Framework {

namespace {
// A run's state in one atomic word, so a tick can count down exactly the run it belongs to:
//   bits 0-31 ticks left (int32), bit 32 running, bits 33-63 the run's number (advanced by every
//   start and restart). A restart during a tick therefore makes that tick's countdown and stop miss.
constexpr uint64_t kCountMask = 0xFFFF'FFFFull;
constexpr uint64_t kRunning = 1ull << 32;
constexpr int kRunShift = 33;

int CountOf(uint64_t s) { return static_cast<int32_t>(static_cast<uint32_t>(s & kCountMask)); }
bool IsRunning(uint64_t s) { return (s & kRunning) != 0; }
uint64_t RunOf(uint64_t s) { return s >> kRunShift; }
uint64_t Pack(uint64_t run, bool running, int count) {
    return (run << kRunShift) | (running ? kRunning : 0) | static_cast<uint32_t>(count);
}

std::chrono::microseconds PeriodOf(float interval) {
    const double seconds = interval >= Timer::MIN_TIME ? interval : Timer::MIN_TIME;   // NaN too
    return std::chrono::microseconds(std::llround(std::min(seconds * 1e6, 1e15)));     // ~31 years at most
}
}  // namespace

struct Timer::Shared {
    Engine::AtomicEvent<> onStopEvent;
    std::atomic<uint64_t> state{0};                 // see Pack; `count` is its low half
    std::optional<Engine::ThreadPoolTimer> m_Timer;  // its ticks hold this only weakly
    ObjectCallback m_Callback;                       // fixed at construction
    std::any m_Arg;
    std::atomic<int> m_Count;                        // what a restart with a negative count goes back to
    std::atomic<int64_t> periodMicros{0};

    Shared(ObjectCallback callback, std::any arg, int count) : m_Callback(std::move(callback)), m_Arg(std::move(arg)), m_Count(count) {}

    void Call() const {
        if (m_Callback) m_Callback(m_Arg);
    }

    // Makes the thread timer follow the state, whoever changed it last. Restart, Stop and ticks
    // race on different threads; each re-reads the state after acting and acts again if a run
    // started or ended meanwhile, so the last one to act leaves the right thing behind.
    void Apply() {
        for (;;) {
            const uint64_t s = state.load();
            if (IsRunning(s)) {
                const std::chrono::microseconds period(periodMicros.load());
                m_Timer->Start(period, period);
            } else {
                m_Timer->Stop();
            }
            if ((state.load() & ~kCountMask) == (s & ~kCountMask)) return;
        }
    }

    // Ends the run `seen` if it is still going; true if this call ended it.
    bool EndRun(uint64_t seen) {
        while (IsRunning(seen)) {
            const uint64_t run = RunOf(seen);
            if (state.compare_exchange_weak(seen, seen & ~kRunning)) return true;
            if (RunOf(seen) != run) return false;
        }
        return false;
    }

    void Stopped() {
        onStopEvent.Invoke();
        Apply();
    }

    void Tick() {
        uint64_t s = state.load();
        if (!IsRunning(s)) {   // a late tick of a run that has ended
            Apply();
            return;
        }
        if (!Core::Invoke(m_Callback, m_Arg)) {
            if (EndRun(s)) Stopped();
            return;
        }
        const uint64_t run = RunOf(s);
        while (IsRunning(s) && RunOf(s) == run && CountOf(s) > 0) {
            const int left = CountOf(s) - 1;
            if (state.compare_exchange_weak(s, Pack(run, left != 0, left))) {
                if (left == 0) Stopped();
                return;
            }
        }
    }
};

Timer::Timer(ObjectCallback timerCallback, float interval, int count, std::any arg, bool invoke)
    : m_Shared(std::make_shared<Shared>(std::move(timerCallback), std::move(arg), count)) {
    m_Shared->m_Timer.emplace([weak = std::weak_ptr<Shared>(m_Shared)] {
        if (const std::shared_ptr<Shared> shared = weak.lock()) shared->Tick();
    });
    if (invoke) m_Shared->Call();
    m_Shared->periodMicros = PeriodOf(interval).count();
    m_Shared->state = Pack(1, true, count);
    m_Shared->Apply();
}

Timer::~Timer() {
    uint64_t s = m_Shared->state.load();
    while (!m_Shared->state.compare_exchange_weak(s, Pack(RunOf(s) + 1, false, CountOf(s)))) {}
    m_Shared->Apply();
}

int Timer::count() const { return CountOf(m_Shared->state.load()); }

bool Timer::running() const { return IsRunning(m_Shared->state.load()); }

Engine::AtomicEvent<>& Timer::onStopEvent() { return m_Shared->onStopEvent; }

void Timer::Restart(float interval, int count, bool invoke) {
    Shared& s = *m_Shared;
    if (interval >= 0.f) s.periodMicros = PeriodOf(interval).count();
    if (count >= 0) s.m_Count = count;
    const int ticks = s.m_Count.load();
    if (invoke) s.Call();
    uint64_t current = s.state.load();
    while (!s.state.compare_exchange_weak(current, Pack(RunOf(current) + 1, true, ticks))) {}
    s.Apply();
}

void Timer::Stop(bool invoke) {
    Shared& s = *m_Shared;
    if (invoke) s.Call();
    if (s.EndRun(s.state.load())) s.onStopEvent.Invoke();
    s.Apply();
}

}  // namespace Framework
