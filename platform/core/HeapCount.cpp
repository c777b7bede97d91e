#include "platform/core/HeapCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
thread_local uint64_t t_Allocations = 0;
std::atomic<uint64_t> g_Allocations{0};

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
constexpr bool kCounting = true;
#else
constexpr bool kCounting = false;
#endif

inline void Count() {
    ++t_Allocations;
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

namespace Engine::HeapCount {
bool counting() { return kCounting; }
uint64_t thread() { return t_Allocations; }
uint64_t total() { return g_Allocations.load(std::memory_order_relaxed); }
}  // namespace Engine::HeapCount

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
void* operator new(std::size_t size) {
    Count();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    Count();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif
