// A value shared between threads, reached only through With, which holds the value's own lock for
// the call. The engine's one way for code above it to share state across threads without locks of
// its own: keep the call short and never call out to code that might come back for the same value.
#pragma once

#include <mutex>
#include <utility>

namespace Engine {

template <class T>
class Synchronized {
public:
    Synchronized() = default;
    explicit Synchronized(T value) : m_Value(std::move(value)) {}
    Synchronized(const Synchronized&) = delete;
    Synchronized& operator=(const Synchronized&) = delete;

    template <class F>
    decltype(auto) With(F&& f) {
        const std::lock_guard lock(m_Mutex);
        return std::forward<F>(f)(m_Value);
    }
    template <class F>
    decltype(auto) With(F&& f) const {
        const std::lock_guard lock(m_Mutex);
        return std::forward<F>(f)(m_Value);
    }

private:
    mutable std::mutex m_Mutex;
    T m_Value{};
};

}  // namespace Engine
