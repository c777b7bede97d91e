/*
 * Replaces the global operator new and delete with malloc and free plus counters. Allocations are
 * counted per thread and in total, and live bytes are added in Count and taken off in Free.
 * Sanitizer builds leave the operators out, so the counters stay 0.
 */
#include "platform/core/HeapCount.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
thread_local uint64_t t_Allocations = 0;
// Constant-initialized, so allocations made by other static constructors are already counted
// correctly.
std::atomic<uint64_t> g_Allocations{0};
std::atomic<int64_t> g_Bytes{0};   // usable bytes of the blocks operator new handed out and not yet freed

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
constexpr bool kCounting = true;
#else
constexpr bool kCounting = false;
#endif

inline void* Count(void* p) {
    ++t_Allocations;
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    // Asks for the usable size, not the requested one, because Free can ask for the same number
    // again and the two cancel out.
    if (p) g_Bytes.fetch_add(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}

inline void Free(void* p) {
    if (!p) return;
    g_Bytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
}  // namespace

namespace Engine::HeapCount {
bool counting() { return kCounting; }
uint64_t thread() { return t_Allocations; }
uint64_t total() { return g_Allocations.load(std::memory_order_relaxed); }
uint64_t bytesInUse() {
    const int64_t bytes = g_Bytes.load(std::memory_order_relaxed);
    // A negative sum reads as 0 instead of wrapping to a huge unsigned value.
    return bytes > 0 ? static_cast<uint64_t>(bytes) : 0;
}
}  // namespace Engine::HeapCount

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
void* operator new(std::size_t size) {
    // A request for 0 bytes becomes 1, since operator new must not return null on success.
    if (void* p = std::malloc(size ? size : 1)) return Count(p);
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Count(std::malloc(size ? size : 1)); }
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
#endif
