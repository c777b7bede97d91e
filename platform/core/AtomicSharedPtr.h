// A shared_ptr that any thread may read and replace at the same moment: what
// std::atomic<std::shared_ptr<T>> promises. libstdc++ 12's version releases its internal lock with
// relaxed order after a load, a real data race that ThreadSanitizer reports; this one holds a spin
// lock only while it copies or swaps the pointer, and releases old values outside it.
#pragma once

#include "platform/core/SpinLock.h"

#include <memory>
#include <mutex>
#include <utility>

namespace Engine {

template <class T>
class AtomicSharedPtr {
public:
    constexpr AtomicSharedPtr() noexcept = default;
    AtomicSharedPtr(const AtomicSharedPtr&) = delete;
    AtomicSharedPtr& operator=(const AtomicSharedPtr&) = delete;

    std::shared_ptr<T> load() const {
        std::lock_guard guard(m_Lock);
        return m_Value;
    }
    void store(std::shared_ptr<T> value) {
        {
            std::lock_guard guard(m_Lock);
            m_Value.swap(value);
        }
        // `value` now holds the old pointer and releases it here, outside the lock
    }

private:
    mutable SpinLock m_Lock;
    std::shared_ptr<T> m_Value;
};

}  // namespace Engine
