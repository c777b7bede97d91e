// A lock for a handful of instructions (copying or swapping a pointer) on the engine's
// cross-thread paths, where a mutex would cost more than the work it guards. Never hold it while
// allocating, freeing or calling out. Works with std::lock_guard.
#pragma once

#include <atomic>
#include <thread>

namespace Engine {

class SpinLock {
public:
    constexpr SpinLock() noexcept = default;
    SpinLock(const SpinLock&) = delete;
    SpinLock& operator=(const SpinLock&) = delete;

    void lock() noexcept {
        while (m_Flag.test_and_set(std::memory_order_acquire))
            while (m_Flag.test(std::memory_order_relaxed)) std::this_thread::yield();
    }
    void unlock() noexcept { m_Flag.clear(std::memory_order_release); }

private:
    std::atomic_flag m_Flag;
};

}  // namespace Engine
