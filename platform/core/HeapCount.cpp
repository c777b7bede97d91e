/*
 * Counts heap allocations, per thread and for the whole process, and the bytes held through
 * operator new, by replacing the global new and delete operators. Where malloc can be replaced
 * too, counting moves down to it, so direct malloc calls are included. Under a sanitizer that owns
 * the allocator the counting is compiled out.
 */
#include "platform/core/HeapCount.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

#include "platform/core/detail/Sanitizers.h"

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define BH_COUNTING 1
#endif
// glibc lets a program replace malloc and hands out its own as __libc_*; a sanitizer's runtime
// replaces malloc itself (clang's too, which operator new's counting lives beside).
#if defined(BH_COUNTING) && !defined(BH_SANITIZED) && defined(__GLIBC__)
#define BH_COUNTING_MALLOC 1
#endif

namespace {
thread_local uint64_t t_Allocations = 0;
std::atomic<uint64_t> g_Allocations{0};
std::atomic<int64_t> g_Bytes{0};   // usable bytes of the blocks operator new handed out and not yet freed

inline void Counted(size_t bytes) {
    ++t_Allocations;
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (BhObserveAllocation) BhObserveAllocation(bytes);
}

inline void* New(size_t size) noexcept {
#if !defined(BH_COUNTING_MALLOC)
    // Left out when malloc does the counting, or each new would count twice.
    Counted(size);
#endif
    // malloc(0) may return null, which would pass for a failed allocation.
    void* p = std::malloc(size ? size : 1);
    // Free gets no reliable size, so both sides ask the allocator: a block with 24 usable bytes
    // adds 24 here and subtracts 24 there, even if 20 were requested.
    if (p) g_Bytes.fetch_add(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}

inline void Free(void* p) {
    if (!p) return;
    // The size must be read while the block is still allocated.
    g_Bytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
}  // namespace

namespace Engine::HeapCount {
#if defined(BH_COUNTING)
bool counting() { return true; }
#else
bool counting() { return false; }
#endif
#if defined(BH_COUNTING_MALLOC)
bool countsMalloc() { return true; }
#else
bool countsMalloc() { return false; }
#endif
uint64_t thread() { return t_Allocations; }
uint64_t total() { return g_Allocations.load(std::memory_order_relaxed); }
// Covers operator new's blocks only, even when the counts include malloc. A negative sum reads as
// 0 instead of wrapping to a huge unsigned number.
uint64_t bytesInUse() {
    const int64_t bytes = g_Bytes.load(std::memory_order_relaxed);
    return bytes > 0 ? static_cast<uint64_t>(bytes) : 0;
}
}  // namespace Engine::HeapCount

#if defined(BH_COUNTING_MALLOC)
namespace {
void OnAllocation(size_t bytes) { Counted(bytes); }
}  // namespace
#include "platform/core/detail/ReplaceMalloc.h"
#endif

#if defined(BH_COUNTING)
void* operator new(std::size_t size) {
    if (void* p = New(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return New(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return New(size); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
// The size passed in is ignored.
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
#endif
