#include "platform/core/Coroutine.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace Engine {

namespace {
struct Running {
    uint64_t id;
    uint64_t parent;                 // 0 for a top-level coroutine
    Ref<Behaviour> owner;
    const Behaviour* ownerKey;
    Coroutine::Handle handle;
    bool live = true;
};

struct RunnerState {
    std::vector<Running> list;       // in start order
    uint64_t nextId = 1;
    int depth = 0;                   // > 0 while resuming: removal is deferred
    uint64_t current = 0;            // id of the coroutine being resumed
};
RunnerState& S() {
    static RunnerState s;
    return s;
}

Running* FindRunning(uint64_t id) {
    for (auto& r : S().list)
        if (r.id == id && r.live) return &r;
    return nullptr;
}

void Kill(Running& r) {
    if (!r.live) return;
    r.live = false;
    const uint64_t id = r.id;
    if (r.handle) r.handle.destroy();
    r.handle = {};
    for (auto& child : S().list)
        if (child.live && child.parent == id) Kill(child);
}

void Compact() {
    RunnerState& s = S();
    if (s.depth) return;
    std::erase_if(s.list, [](const Running& r) { return !r.live; });
}

// Runs a coroutine until it suspends again; ends it if it finished.
void ResumeOne(uint64_t id) {
    RunnerState& s = S();
    Running* r = FindRunning(id);
    if (!r) return;
    Coroutine::Handle h = r->handle;
    const uint64_t outer = s.current;
    s.current = id;
    ++s.depth;
    h.resume();
    --s.depth;
    s.current = outer;
    if (h.done()) {
        if (Running* again = FindRunning(id)) Kill(*again);
    }
}

bool Ready(const Running& r, bool endOfFrame) {
    const CoroutineWait& w = r.handle.promise().wait;
    if (w.kind == CoroutineWait::Kind::EndOfFrame) return endOfFrame;
    if (endOfFrame) return false;
    if (Time::frameCount() <= w.frame) return false;   // never twice in the frame it suspended
    switch (w.kind) {
        case CoroutineWait::Kind::NextFrame: return true;
        case CoroutineWait::Kind::Seconds: return Time::time() + 1e-7 >= w.until;
        case CoroutineWait::Kind::RealSeconds: return Time::unscaledTime() + 1e-7 >= w.until;
        case CoroutineWait::Kind::Until: return !w.predicate || w.predicate();
        case CoroutineWait::Kind::Operation: return !w.rawOperation || w.rawOperation->isDone();
        case CoroutineWait::Kind::Child: return FindRunning(w.child) == nullptr;
        case CoroutineWait::Kind::EndOfFrame: return false;
    }
    return true;
}

void ResumePass(bool endOfFrame) {
    RunnerState& s = S();
    const size_t count = s.list.size();
    for (size_t i = 0; i < count && i < s.list.size(); ++i) {
        Running& r = s.list[i];
        if (!r.live) continue;
        Behaviour* owner = r.owner.Get();
        if (!owner || !owner->gameObject()->activeInHierarchy()) { Kill(r); continue; }
        bool ready;
        try {
            ready = Ready(r, endOfFrame);
        } catch (const std::exception& e) {
            Debug::LogException(e);
            Kill(s.list[i]);
            continue;
        }
        if (ready) ResumeOne(s.list[i].id);
    }
    Compact();
}
}  // namespace

void Coroutine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogException(e);
    } catch (...) {
        Debug::LogException(std::string_view("unknown exception in a coroutine"));
    }
}

Coroutine& Coroutine::operator=(Coroutine&& o) noexcept {
    if (this != &o) {
        if (m_Handle) m_Handle.destroy();
        m_Handle = std::exchange(o.m_Handle, {});
    }
    return *this;
}

Coroutine::~Coroutine() {
    if (m_Handle) m_Handle.destroy();
}

void Coroutine::await_suspend(Handle parent) {
    RunnerState& s = S();
    const Running* self = FindRunning(s.current);
    Behaviour* owner = self ? self->owner.Get() : nullptr;
    CoroutineWait& w = parent.promise().wait;
    w = CoroutineWait{};
    w.kind = CoroutineWait::Kind::Child;
    w.frame = Time::frameCount() - 1;   // the parent may go on this frame if the child ends at once
    if (!owner) return;
    const uint64_t id = s.nextId++;
    s.list.push_back({id, s.current, Ref<Behaviour>(owner), owner, Release()});
    w.child = id;
    ResumeOne(id);
}

void detail::WaitAwaitable::await_suspend(Coroutine::Handle h) {
    wait.frame = Time::frameCount();
    if (wait.kind == CoroutineWait::Kind::Seconds) wait.until += Time::time();
    if (wait.kind == CoroutineWait::Kind::RealSeconds) wait.until += Time::unscaledTime();
    h.promise().wait = std::move(wait);
}

detail::WaitAwaitable NextFrame() { return {CoroutineWait{CoroutineWait::Kind::NextFrame}}; }
detail::WaitAwaitable WaitForSeconds(float s) {
    CoroutineWait w{CoroutineWait::Kind::Seconds};
    w.until = s;
    return {std::move(w)};
}
detail::WaitAwaitable WaitForSecondsRealtime(float s) {
    CoroutineWait w{CoroutineWait::Kind::RealSeconds};
    w.until = s;
    return {std::move(w)};
}
detail::WaitAwaitable WaitUntil(std::function<bool()> p) {
    CoroutineWait w{CoroutineWait::Kind::Until};
    w.predicate = std::move(p);
    return {std::move(w)};
}
detail::WaitAwaitable WaitWhile(std::function<bool()> p) {
    return WaitUntil([p = std::move(p)] { return !p(); });
}
detail::WaitAwaitable WaitForEndOfFrame() { return {CoroutineWait{CoroutineWait::Kind::EndOfFrame}}; }
detail::WaitAwaitable WaitFor(std::shared_ptr<AsyncOperation> op) {
    CoroutineWait w{CoroutineWait::Kind::Operation};
    w.rawOperation = op.get();
    w.operation = std::move(op);
    return {std::move(w)};
}
detail::WaitAwaitable operator co_await(AsyncOperation& op) {
    CoroutineWait w{CoroutineWait::Kind::Operation};
    w.rawOperation = &op;
    return {std::move(w)};
}

CoroutineHandle CoroutineRunner::Start(Behaviour* owner, Coroutine coroutine) {
    if (!coroutine) return {};
    RunnerState& s = S();
    const uint64_t id = s.nextId++;
    s.list.push_back({id, 0, Ref<Behaviour>(owner), owner, coroutine.Release()});
    ResumeOne(id);
    Compact();
    return FindRunning(id) ? CoroutineHandle{id} : CoroutineHandle{};
}

void CoroutineRunner::Stop(CoroutineHandle handle) {
    if (Running* r = FindRunning(handle.id)) {
        if (handle.id == S().current) return;   // a coroutine cannot destroy itself mid-run
        Kill(*r);
        Compact();
    }
}

void CoroutineRunner::StopAll(const Behaviour* owner) {
    for (auto& r : S().list)
        if (r.live && r.ownerKey == owner && r.id != S().current) Kill(r);
    Compact();
}

bool CoroutineRunner::IsRunning(CoroutineHandle handle) { return FindRunning(handle.id) != nullptr; }

size_t CoroutineRunner::RunningCount() {
    size_t n = 0;
    for (const auto& r : S().list) n += r.live;
    return n;
}

void CoroutineRunner::ResumeAfterUpdate() { ResumePass(false); }
void CoroutineRunner::ResumeEndOfFrame() { ResumePass(true); }

void CoroutineRunner::Reset() {
    RunnerState& s = S();
    for (auto& r : s.list) Kill(r);
    s.list.clear();
    s.current = 0;
}

}  // namespace Engine
