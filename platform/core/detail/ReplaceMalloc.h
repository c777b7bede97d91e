// Replaces malloc and its kin for the whole process with glibc's own allocator behind a hook, so
// every allocation of every library (the GL driver's among them) is seen, not only operator new's.
// Include it in one translation unit, after defining `void OnAllocation(size_t bytes)` there (the
// engine's HeapCount, the preloadable tracer in tools/malloctrace). Under a sanitizer, which
// replaces malloc itself, or another C library than glibc, nothing is replaced (BH_REPLACES_MALLOC
// stays undefined).
#pragma once

#include <cerrno>
#include <cstddef>

#include <unistd.h>

#include "platform/core/detail/Sanitizers.h"

#if !defined(BH_SANITIZED) && defined(__GLIBC__)
#define BH_REPLACES_MALLOC 1
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t size) {
    OnAllocation(size);
    return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
    OnAllocation(n * size);
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) {
    OnAllocation(size);
    return __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size) {
    OnAllocation(size);
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, size_t alignment, size_t size) {
    void* p = memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(size_t size) { return memalign(static_cast<size_t>(sysconf(_SC_PAGESIZE)), size); }
void free(void* p) { __libc_free(p); }
}
#endif
