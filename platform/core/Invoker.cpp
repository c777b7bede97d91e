#include "platform/core/Invoker.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Guarded.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <deque>

namespace Engine {

namespace {
struct Entry {
    Ref<Behaviour> owner;
    const Behaviour* ownerKey = nullptr;   // for cancelling while the owner is being destroyed
    std::string method;                    // empty for a callable
    Delegate<void()> callback;             // empty for a method name
    double due = 0;
    float interval = 0;                    // > 0: repeating
    uint64_t sequence = 0;                 // scheduling order, for calls due at the same time
    bool live = false;                     // false: a free slot (its callback may still be running)
    bool dueNow = false;                   // in the due list of the RunDue that runs: not reused until it ends
};

struct InvokerState {
    // A deque, so an entry stays where it is while its callback runs and schedules more. Dead
    // slots are reused, so steady scheduling neither grows the list nor allocates.
    std::deque<Entry> entries;
    std::vector<uint32_t> due;             // scratch: indices of entries due this frame
    uint64_t sequence = 0;
    bool running = false;                  // inside RunDue: due slots are not reused, callbacks not freed
};
InvokerState& Invocations() {
    static InvokerState s;
    return s;
}

bool IsCall(const Entry& e, const Behaviour* owner) { return e.live && e.ownerKey == owner; }

// Frees what a dead entry holds, unless its callback may be running right now.
void Retire(InvokerState& s, Entry& e) {
    e.live = false;
    if (!s.running) e.callback = {};
}
}  // namespace

void Invoker::Schedule(Behaviour* owner, std::string_view method, Delegate<void()> callback, float delay, float interval) {
    InvokerState& s = Invocations();
    // A call scheduled from a running call takes a free slot too, only not one of this frame's due
    // calls (whose callback may be the one running): else every call that schedules the next would
    // add a slot for good.
    Entry* slot = nullptr;
    for (auto& e : s.entries)
        if (!e.live && !e.dueNow) { slot = &e; break; }
    if (!slot) slot = &s.entries.emplace_back();
    slot->owner = owner;
    slot->ownerKey = owner;
    slot->method.assign(method);
    slot->callback = std::move(callback);
    slot->due = static_cast<double>(Time::time()) + std::max(0.f, delay);
    slot->interval = interval;
    slot->sequence = ++s.sequence;
    slot->live = true;
}

void Invoker::Cancel(const Behaviour* owner) {
    InvokerState& s = Invocations();
    for (auto& e : s.entries)
        if (IsCall(e, owner)) Retire(s, e);
}

void Invoker::Cancel(const Behaviour* owner, std::string_view method) {
    InvokerState& s = Invocations();
    for (auto& e : s.entries)
        if (IsCall(e, owner) && !e.callback && e.method == method) Retire(s, e);
}

void Invoker::Cancel(const Behaviour* owner, const Delegate<void()>& callback) {
    InvokerState& s = Invocations();
    if (!callback) return;
    for (auto& e : s.entries)
        if (IsCall(e, owner) && e.callback == callback) Retire(s, e);
}

bool Invoker::IsScheduled(const Behaviour* owner) {
    return std::any_of(Invocations().entries.begin(), Invocations().entries.end(), [&](const Entry& e) { return IsCall(e, owner); });
}

bool Invoker::IsScheduled(const Behaviour* owner, std::string_view method) {
    return std::any_of(Invocations().entries.begin(), Invocations().entries.end(),
                       [&](const Entry& e) { return IsCall(e, owner) && !e.callback && e.method == method; });
}

bool Invoker::IsScheduled(const Behaviour* owner, const Delegate<void()>& callback) {
    return callback && std::any_of(Invocations().entries.begin(), Invocations().entries.end(),
                                   [&](const Entry& e) { return IsCall(e, owner) && e.callback == callback; });
}

size_t Invoker::PendingCount() {
    return static_cast<size_t>(std::count_if(Invocations().entries.begin(), Invocations().entries.end(), [](const Entry& e) { return e.live; }));
}

void Invoker::Reserve(size_t count) {
    InvokerState& s = Invocations();
    size_t free = static_cast<size_t>(std::count_if(s.entries.begin(), s.entries.end(), [](const Entry& e) { return !e.live; }));
    for (; free < count; ++free) s.entries.emplace_back();   // dead slots, reused before any is added
    s.due.reserve(s.entries.size());
}

void Invoker::RunDue() {
    InvokerState& s = Invocations();
    const double now = Time::time();
    s.due.clear();
    for (uint32_t i = 0; i < s.entries.size(); ++i)
        if (s.entries[i].live && s.entries[i].due <= now + 1e-7) s.due.push_back(i);
    if (s.due.empty()) return;
    for (const uint32_t index : s.due) s.entries[index].dueNow = true;
    std::sort(s.due.begin(), s.due.end(), [&](uint32_t a, uint32_t b) {
        const Entry &x = s.entries[a], &y = s.entries[b];
        return x.due != y.due ? x.due < y.due : x.sequence < y.sequence;
    });
    s.running = true;
    for (const uint32_t index : s.due) {
        Entry& e = s.entries[index];
        if (!e.live) continue;   // cancelled by an earlier call this frame
        Behaviour* owner = e.owner.Get();
        if (!owner) { e.live = false; continue; }
        if (!owner->gameObject()->activeInHierarchy()) continue;
        if (e.interval > 0.f) {
            e.due += e.interval;
            if (e.due <= now) e.due = now + e.interval;
        } else {
            e.live = false;
        }
        // The entry does not move while its call runs (deque), and a cancel only marks it.
        if (e.callback) Guarded([&e] { e.callback(); });
        else Guarded([owner, &e] { owner->CallMethod(e.method); });
    }
    s.running = false;
    for (const uint32_t index : s.due) s.entries[index].dueNow = false;
    for (auto& e : s.entries)
        if (!e.live && e.callback) e.callback = {};
}

void Invoker::Reset() {
    InvokerState& s = Invocations();
    s.entries.clear();
    s.due.clear();
    s.running = false;
}

}  // namespace Engine
