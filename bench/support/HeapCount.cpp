/*
 * Replaces the global operator new and delete with malloc and free and counts allocations per
 * thread, so the difference of two ThreadAllocations() readings leaves out other threads' work.
 */
#include "bench/support/HeapCount.h"

#include <cstdlib>
#include <new>

namespace {
thread_local size_t t_Allocations = 0;
}

namespace Bench {
size_t ThreadAllocations() { return t_Allocations; }
}  // namespace Bench

void* operator new(std::size_t size) {
    ++t_Allocations;
    // malloc(0) may return null, which would look like a failure here, so zero bytes become one.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++t_Allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
