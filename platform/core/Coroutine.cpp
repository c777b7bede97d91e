#include "platform/core/Coroutine.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Guarded.h"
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
    bool live = true;                // false: stopped or finished
    bool resuming = false;           // its frame is on the call stack: destruction waits until it suspends
};

struct RunnerState {
    std::vector<Running> list;       // in start order; indices hold while depth > 0
    uint64_t nextId = 1;
    int depth = 0;                   // > 0 inside a pass or a resume: removal is deferred
    uint64_t current = 0;            // id of the coroutine being resumed
};
RunnerState& Runner() {
    static RunnerState s;
    return s;
}

size_t IndexOf(uint64_t id) {
    const auto& list = Runner().list;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id) return i;
    return list.size();
}

Running* FindRunning(uint64_t id) {
    auto& list = Runner().list;
    const size_t i = IndexOf(id);
    return i < list.size() && list[i].live ? &list[i] : nullptr;
}

// Ends a coroutine and every coroutine it waits on. A frame that is running is left for ResumeAt.
void Kill(size_t index) {
    RunnerState& s = Runner();
    Running& r = s.list[index];
    if (!r.live) return;
    r.live = false;
    const uint64_t id = r.id;
    if (!r.resuming) {
        // Destroying the frame runs its locals' destructors, which may start coroutines: the list
        // may grow, so only indices are used from here on.
        if (Coroutine::Handle h = std::exchange(r.handle, {})) h.destroy();
    }
    for (size_t i = 0; i < s.list.size(); ++i)
        if (s.list[i].live && s.list[i].parent == id) Kill(i);
}

void Compact() {
    RunnerState& s = Runner();
    if (s.depth) return;
    std::erase_if(s.list, [](const Running& r) { return !r.live; });
}

bool OwnerAwake(const Running& r) {
    const Behaviour* owner = r.owner.Get();
    return owner && owner->gameObject()->activeInHierarchy();
}

void ResumeAt(size_t index);

// A parent suspended on the child that just ended goes on at once.
void ResumeWaitingParent(uint64_t parentId, uint64_t childId) {
    if (!parentId) return;
    RunnerState& s = Runner();
    const size_t p = IndexOf(parentId);
    if (p >= s.list.size()) return;
    const Running& parent = s.list[p];
    if (!parent.live || parent.resuming) return;   // resuming: the child ended inside await_suspend
    const CoroutineWait& w = parent.handle.promise().wait;
    if (w.kind != CoroutineWait::Kind::Child || w.child != childId) return;
    if (!OwnerAwake(parent)) { Kill(p); return; }
    ResumeAt(p);
}

// Runs a coroutine until it suspends again; ends it if it finished or was stopped meanwhile.
void ResumeAt(size_t index) {
    RunnerState& s = Runner();
    Running& r = s.list[index];
    if (!r.live || r.resuming) return;
    Coroutine::Handle h = r.handle;
    const uint64_t id = r.id, parent = r.parent;
    r.resuming = true;
    const uint64_t outer = std::exchange(s.current, id);
    ++s.depth;
    h.resume();
    --s.depth;
    s.current = outer;
    Running& after = s.list[index];   // the list may have grown, but nothing was removed
    after.resuming = false;
    if (!after.live) {                // stopped while it ran
        after.handle = {};
        h.destroy();
        return;
    }
    if (h.done()) {
        Kill(index);
        ResumeWaitingParent(parent, id);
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
        case CoroutineWait::Kind::RealSeconds: return Time::realtimeSinceStartup() + 1e-7 >= w.until;
        case CoroutineWait::Kind::Until: return !w.predicate || w.predicate();
        case CoroutineWait::Kind::Operation: return !w.rawOperation || w.rawOperation->isDone();
        case CoroutineWait::Kind::Child: return FindRunning(w.child) == nullptr;
        case CoroutineWait::Kind::EndOfFrame: return false;
    }
    return true;
}

void ResumePass(bool endOfFrame) {
    RunnerState& s = Runner();
    ++s.depth;   // a predicate may start or stop coroutines: keep indices stable for the pass
    const size_t count = s.list.size();
    for (size_t i = 0; i < count; ++i) {
        if (!s.list[i].live || s.list[i].resuming) continue;
        if (!OwnerAwake(s.list[i])) { Kill(i); continue; }
        bool ready = false, failed = true;
        Guarded([&] {
            ready = Ready(s.list[i], endOfFrame);
            failed = false;
        });
        if (failed) Kill(i);
        else if (ready) ResumeAt(i);
    }
    --s.depth;
    Compact();
}
}  // namespace

void Coroutine::promise_type::unhandled_exception() {
    Guarded([] { throw; }, "unknown exception in a coroutine");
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

bool Coroutine::await_suspend(Handle parent) {
    RunnerState& s = Runner();
    CoroutineWait& w = parent.promise().wait;
    w = CoroutineWait{};
    w.kind = CoroutineWait::Kind::Child;
    w.frame = Time::frameCount() - 1;
    const Running* self = FindRunning(s.current);
    if (!self || !self->owner) return true;   // the parent was stopped: suspend, and be destroyed
    const Ref<Behaviour> owner = self->owner;
    const Behaviour* ownerKey = self->ownerKey;
    const uint64_t id = s.nextId++;
    w.child = id;
    s.list.push_back({id, s.current, owner, ownerKey, Release()});
    ResumeAt(s.list.size() - 1);
    return FindRunning(id) != nullptr;        // false: the child is done, the parent goes straight on
}

void detail::WaitAwaitable::await_suspend(Coroutine::Handle h) {
    wait.frame = Time::frameCount();
    if (wait.kind == CoroutineWait::Kind::Seconds) wait.until += Time::time();
    if (wait.kind == CoroutineWait::Kind::RealSeconds) wait.until += Time::realtimeSinceStartup();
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
    RunnerState& s = Runner();
    const uint64_t id = s.nextId++;
    s.list.push_back({id, 0, Ref<Behaviour>(owner), owner, coroutine.Release()});
    ResumeAt(s.list.size() - 1);
    const bool running = FindRunning(id) != nullptr;
    Compact();
    return running ? CoroutineHandle{id} : CoroutineHandle{};
}

void CoroutineRunner::Stop(CoroutineHandle handle) {
    RunnerState& s = Runner();
    const size_t i = IndexOf(handle.id);
    if (i >= s.list.size() || !s.list[i].live) return;
    Kill(i);
    Compact();
}

void CoroutineRunner::StopAll(const Behaviour* owner) {
    RunnerState& s = Runner();
    for (size_t i = 0; i < s.list.size(); ++i)
        if (s.list[i].live && s.list[i].ownerKey == owner) Kill(i);
    Compact();
}

bool CoroutineRunner::IsRunning(CoroutineHandle handle) { return handle.id && FindRunning(handle.id) != nullptr; }

size_t CoroutineRunner::RunningCount() {
    size_t n = 0;
    for (const auto& r : Runner().list) n += r.live;
    return n;
}

void CoroutineRunner::ResumeAfterUpdate() { ResumePass(false); }
void CoroutineRunner::ResumeEndOfFrame() { ResumePass(true); }

void CoroutineRunner::Reset() {
    RunnerState& s = Runner();
    for (size_t i = 0; i < s.list.size(); ++i) Kill(i);
    s.list.clear();
    s.current = 0;
}

}  // namespace Engine
