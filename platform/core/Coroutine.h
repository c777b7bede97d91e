// Frame-stepped tasks as C++20 coroutines, started on a behaviour and stopped with it.
//
//   Engine::Coroutine Blink(Engine::Behaviour* self) {
//       co_await Engine::WaitForSeconds(0.5f);
//       co_await Engine::NextFrame();
//       co_await Engine::WaitUntil([&] { return ready; });
//       co_await *loadOperation;              // any AsyncOperation
//   }
//   behaviour->StartCoroutine(Blink(behaviour));
#pragma once

#include "platform/core/AsyncOperation.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace Engine {

class Behaviour;

// What a suspended coroutine waits for.
struct CoroutineWait {
    enum class Kind { NextFrame, Seconds, RealSeconds, Until, EndOfFrame, Operation, Child };
    Kind kind = Kind::NextFrame;
    double until = 0;                              // Seconds / RealSeconds
    std::function<bool()> predicate;               // Until
    std::shared_ptr<AsyncOperation> operation;     // Operation (kept alive while waited on)
    const AsyncOperation* rawOperation = nullptr;
    uint64_t child = 0;                            // Child: id of the coroutine waited on
    int64_t frame = 0;                             // frame of the suspension
};

class Coroutine {
public:
    struct promise_type {
        CoroutineWait wait;
        Coroutine get_return_object() { return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : m_Handle(h) {}
    Coroutine(Coroutine&& o) noexcept : m_Handle(std::exchange(o.m_Handle, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept;
    ~Coroutine();

    Handle Release() { return std::exchange(m_Handle, {}); }
    explicit operator bool() const { return static_cast<bool>(m_Handle); }

    // co_await another coroutine: it runs as a child on the same behaviour, at once, and the
    // parent goes on as soon as it ends (in the same frame; without waiting if it ends at once).
    bool await_ready() const noexcept { return !m_Handle; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle m_Handle;
};

// A running coroutine, for StopCoroutine. Empty once it has finished.
struct CoroutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(const CoroutineHandle&, const CoroutineHandle&) = default;
};

// --- Awaitables ------------------------------------------------------------------------------
namespace detail {
struct WaitAwaitable {
    CoroutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h);
    void await_resume() const noexcept {}
};
}  // namespace detail

detail::WaitAwaitable NextFrame();
detail::WaitAwaitable WaitForSeconds(float seconds);          // scaled game time
detail::WaitAwaitable WaitForSecondsRealtime(float seconds);  // real time (realtimeSinceStartup), whatever the time scale
detail::WaitAwaitable WaitUntil(std::function<bool()> predicate);
detail::WaitAwaitable WaitWhile(std::function<bool()> predicate);
detail::WaitAwaitable WaitForEndOfFrame();
detail::WaitAwaitable WaitFor(std::shared_ptr<AsyncOperation> operation);
detail::WaitAwaitable operator co_await(AsyncOperation& operation);

// The scheduler: the frame loop drives it, behaviours start and stop through it. A coroutine
// stopped while it runs (it stops itself, or destroys or deactivates its own behaviour) finishes
// the step it is in and is destroyed when it next suspends.
class CoroutineRunner {
public:
    static CoroutineHandle Start(Behaviour* owner, Coroutine coroutine);   // runs to its first suspension at once
    static void Stop(CoroutineHandle handle);                              // with the coroutines it waits on
    static void StopAll(const Behaviour* owner);
    static bool IsRunning(CoroutineHandle handle);
    static size_t RunningCount();
    static void ResumeAfterUpdate();
    static void ResumeEndOfFrame();
    static void Reset();
};

}  // namespace Engine
