#include "platform/core/Invoker.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace Engine {

namespace {
struct Entry {
    Ref<Behaviour> owner;
    const Behaviour* ownerKey = nullptr;   // for cancelling while the owner is being destroyed
    std::string method;
    Delegate<void()> callback;
    double due = 0;
    float interval = 0;                    // > 0: repeating
    uint64_t sequence = 0;
    bool live = true;
};

struct InvokerState {
    std::vector<Entry> entries;
    std::vector<uint32_t> due;             // scratch: indices of entries due this frame
    uint64_t sequence = 0;
    int running = 0;
};
InvokerState& S() {
    static InvokerState s;
    return s;
}

void Compact(InvokerState& s) {
    if (s.running) return;
    std::erase_if(s.entries, [](const Entry& e) { return !e.live; });
}
}  // namespace

void Invoker::Schedule(Behaviour* owner, std::string_view method, Delegate<void()> callback, float delay, float interval) {
    InvokerState& s = S();
    Entry e;
    e.owner = owner;
    e.ownerKey = owner;
    e.method = std::string(method);
    e.callback = std::move(callback);
    e.due = static_cast<double>(Time::time()) + std::max(0.f, delay);
    e.interval = interval;
    e.sequence = ++s.sequence;
    // Reuse a dead slot first, so steady scheduling does not grow the list.
    for (auto& slot : s.entries) {
        if (!slot.live && !s.running) { slot = std::move(e); return; }
    }
    s.entries.push_back(std::move(e));
}

void Invoker::Cancel(const Behaviour* owner) {
    for (auto& e : S().entries)
        if (e.live && e.ownerKey == owner) { e.live = false; e.callback = {}; }
}

void Invoker::Cancel(const Behaviour* owner, std::string_view method) {
    for (auto& e : S().entries)
        if (e.live && e.ownerKey == owner && e.method == method && !e.callback) e.live = false;
}

bool Invoker::IsScheduled(const Behaviour* owner) {
    for (const auto& e : S().entries)
        if (e.live && e.ownerKey == owner) return true;
    return false;
}

bool Invoker::IsScheduled(const Behaviour* owner, std::string_view method) {
    for (const auto& e : S().entries)
        if (e.live && e.ownerKey == owner && e.method == method) return true;
    return false;
}

size_t Invoker::PendingCount() {
    size_t n = 0;
    for (const auto& e : S().entries) n += e.live;
    return n;
}

void Invoker::RunDue() {
    InvokerState& s = S();
    const double now = Time::time();
    s.due.clear();
    for (uint32_t i = 0; i < s.entries.size(); ++i)
        if (s.entries[i].live && s.entries[i].due <= now + 1e-7) s.due.push_back(i);
    if (s.due.empty()) return;
    std::sort(s.due.begin(), s.due.end(), [&](uint32_t a, uint32_t b) {
        const Entry &x = s.entries[a], &y = s.entries[b];
        return x.due != y.due ? x.due < y.due : x.sequence < y.sequence;
    });
    ++s.running;
    for (size_t k = 0; k < s.due.size(); ++k) {
        Entry& e = s.entries[s.due[k]];
        if (!e.live) continue;   // cancelled by an earlier call this frame
        Behaviour* owner = e.owner.Get();
        if (!owner) { e.live = false; continue; }
        if (!owner->gameObject()->activeInHierarchy()) continue;   // waits while its object is inactive
        if (e.interval > 0.f) e.due += e.interval;
        else e.live = false;
        // Copy what the call needs: the call may schedule more and move the entries.
        Delegate<void()> callback = e.callback;
        const std::string method = callback ? std::string() : e.method;
        try {
            if (callback) callback();
            else owner->CallMethod(method);
        } catch (const std::exception& ex) {
            Debug::LogException(ex);
        }
    }
    --s.running;
    Compact(s);
}

void Invoker::Reset() {
    S().entries.clear();
    S().due.clear();
}

}  // namespace Engine
