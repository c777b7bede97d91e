// Callbacks with identity, and multicast events built on them.
// A Delegate made from an object and a member function equals any other made from the same pair;
// one made from a callable equals its own copies. That is what unsubscribing and de-duplicating need.
#pragma once

#include "platform/core/SpinLock.h"

#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Engine {

namespace detail {
uint64_t NextDelegateId();
}

template <class Signature>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)> {
public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}

    // A callable (lambda, std::function): identity is this construction, shared by copies.
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Delegate> &&
                                                std::is_invocable_r_v<R, F&, Args...>>>
    Delegate(F f) : m_Function(std::move(f)), m_CallableId(detail::NextDelegateId()) {}

    // A plain function: identity is the function.
    Delegate(R (*function)(Args...)) : m_Function(function) {
        if (function) std::memcpy(m_Method.data(), &function, sizeof(function));
    }

    // An object and one of its member functions: identity is the pair. Called through a plain
    // function of the pair, so making and copying one never allocates.
    template <class T>
    Delegate(T* target, R (T::*method)(Args...)) : m_Target(target), m_Call(&CallMember<T, R (T::*)(Args...)>) {
        static_assert(sizeof(method) <= sizeof(m_Method));
        std::memcpy(m_Method.data(), &method, sizeof(method));
    }
    template <class T>
    Delegate(const T* target, R (T::*method)(Args...) const)
        : m_Target(target), m_Call(&CallMember<const T, R (T::*)(Args...) const>) {
        static_assert(sizeof(method) <= sizeof(m_Method));
        std::memcpy(m_Method.data(), &method, sizeof(method));
    }

    R operator()(Args... args) const {
        if (m_Call) return m_Call(m_Target, m_Method.data(), std::forward<Args>(args)...);
        return m_Function(std::forward<Args>(args)...);
    }
    explicit operator bool() const { return m_Call || static_cast<bool>(m_Function); }
    const void* target() const { return m_Target; }

    friend bool operator==(const Delegate& a, const Delegate& b) {
        if (!a || !b) return !a && !b;
        if (a.m_CallableId || b.m_CallableId) return a.m_CallableId == b.m_CallableId;
        return a.m_Target == b.m_Target && a.m_Method == b.m_Method;
    }

private:
    // GCC cannot see that a member pointer read back from bytes never names a virtual function of
    // a class without any, and warns about reading a vtable such an object does not have.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
    template <class T, class Method>
    static R CallMember(const void* target, const unsigned char* bytes, Args... args) {
        Method method;
        std::memcpy(&method, bytes, sizeof(method));
        return (const_cast<T*>(static_cast<const T*>(target))->*method)(std::forward<Args>(args)...);
    }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

    std::function<R(Args...)> m_Function;   // a callable or a plain function
    const void* m_Target = nullptr;
    std::array<unsigned char, 16> m_Method{};
    R (*m_Call)(const void*, const unsigned char*, Args...) = nullptr;   // a member function's caller
    uint64_t m_CallableId = 0;   // 0 for member-function delegates
};

// Multicast list, main thread. Subscribing and unsubscribing inside a callback is safe: a callback
// added during an invocation waits for the next one, a removed one is skipped, and the callback
// that is running stays alive until it returns.
template <class... Args>
class Event {
public:
    using Handler = Delegate<void(Args...)>;

    // --- Subscription ----------------------------------------------------------------------
    void Subscribe(Handler handler) {
        if (!handler) return;
        if (m_Depth > 0) {   // the list must not move while it runs
            m_Added.push_back(std::move(handler));
            m_Dirty = true;
        } else {
            m_Handlers.push_back({std::move(handler)});
        }
    }
    void Unsubscribe(const Handler& handler) {   // removes the last matching entry
        for (size_t i = m_Added.size(); i-- > 0;) {
            if (m_Added[i] == handler) { m_Added.erase(m_Added.begin() + static_cast<std::ptrdiff_t>(i)); return; }
        }
        for (size_t i = m_Handlers.size(); i-- > 0;) {
            Slot& slot = m_Handlers[i];
            if (slot.removed || !(slot.handler == handler)) continue;
            if (m_Depth > 0) { slot.removed = true; m_Dirty = true; }
            else m_Handlers.erase(m_Handlers.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
    void Reserve(size_t handlers) { m_Handlers.reserve(handlers); }   // room to subscribe without allocating
    Event& operator+=(Handler h) { Subscribe(std::move(h)); return *this; }
    Event& operator-=(const Handler& h) { Unsubscribe(h); return *this; }
    void Clear() {
        m_Added.clear();
        if (m_Depth > 0) { for (auto& slot : m_Handlers) slot.removed = true; m_Dirty = true; }
        else m_Handlers.clear();
    }

    // --- Queries and raising ----------------------------------------------------------------
    bool Contains(const Handler& h) const {
        for (const auto& slot : m_Handlers) if (!slot.removed && slot.handler == h) return true;
        for (const auto& added : m_Added) if (added == h) return true;
        return false;
    }
    size_t Count() const {
        size_t n = m_Added.size();
        for (const auto& slot : m_Handlers) n += !slot.removed;
        return n;
    }
    bool Empty() const { return Count() == 0; }
    void Invoke(Args... args) {
        const size_t count = m_Handlers.size();
        ++m_Depth;
        // Settling only when something waits keeps a plain raise free of an out-of-line call.
        struct Guard {
            Event* e;
            ~Guard() { if (--e->m_Depth == 0 && e->m_Dirty) e->Settle(); }
        } guard{this};
        for (size_t i = 0; i < count; ++i) {
            if (!m_Handlers[i].removed) m_Handlers[i].handler(args...);
        }
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Slot {
        Handler handler;
        bool removed = false;   // unsubscribed during an invocation; erased when it ends
    };
    // After the outermost invocation: drop what was removed, append what was added.
    void Settle() {
        if (m_Dirty) std::erase_if(m_Handlers, [](const Slot& s) { return s.removed; });
        m_Dirty = false;
        for (auto& h : m_Added) m_Handlers.push_back({std::move(h)});
        m_Added.clear();
    }
    std::vector<Slot> m_Handlers;
    std::vector<Handler> m_Added;   // subscribed during an invocation, in order
    int m_Depth = 0;
    bool m_Dirty = false;   // something was added or removed during an invocation: Settle has work
};

// Multicast list that any thread may subscribe to and raise: the list is copy-on-write, and a
// raise takes one consistent snapshot of it, so raising never waits for a subscriber to run.
// (The snapshot pointer sits behind a spin lock rather than std::atomic<std::shared_ptr>: see
// AtomicSharedPtr.h. Here the lock also keeps the subscriber count exact.)
template <class... Args>
class AtomicEvent {
public:
    using Handler = Delegate<void(Args...)>;
    using List = std::vector<Handler>;

    void Subscribe(Handler handler) {
        Update([&](List& list) { list.push_back(handler); });
    }
    void Unsubscribe(const Handler& handler) {
        Update([&](List& list) {
            for (size_t i = list.size(); i-- > 0;)
                if (list[i] == handler) { list.erase(list.begin() + static_cast<std::ptrdiff_t>(i)); return; }
        });
    }
    void Clear() {
        std::shared_ptr<const List> old;   // released outside the lock
        std::lock_guard guard(m_Lock);
        old = std::move(m_List);
        m_Count.store(0, std::memory_order_release);
    }
    bool Empty() const { return Count() == 0; }
    size_t Count() const { return m_Count.load(std::memory_order_acquire); }
    void Invoke(Args... args) const {
        if (m_Count.load(std::memory_order_acquire) == 0) return;   // the common case costs one load
        const std::shared_ptr<const List> list = Snapshot();
        if (!list) return;
        for (const auto& h : *list) h(args...);
    }

private:
    std::shared_ptr<const List> Snapshot() const {
        std::lock_guard guard(m_Lock);
        return m_List;
    }
    // Builds the next list outside the lock and installs it only if no other edit came first.
    template <class Edit>
    void Update(Edit edit) {
        for (;;) {
            std::shared_ptr<const List> current = Snapshot();
            auto next = std::make_shared<List>(current ? *current : List{});
            edit(*next);
            std::shared_ptr<const List> old;   // released outside the lock
            {
                std::lock_guard guard(m_Lock);
                if (m_List != current) continue;
                m_Count.store(next->size(), std::memory_order_release);
                old = std::exchange(m_List, std::shared_ptr<const List>(std::move(next)));
            }
            return;
        }
    }

    mutable SpinLock m_Lock;                  // guards m_List, held only to copy or swap it
    std::shared_ptr<const List> m_List;
    std::atomic<size_t> m_Count{0};           // m_List's size, readable without the lock
};

}  // namespace Engine
