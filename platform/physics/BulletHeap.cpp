#include "platform/physics/detail/BulletHeap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>

namespace Engine::detail {

namespace {

// Every block starts with a header; what Bullet gets follows it, 16-aligned like Bullet asks.
struct alignas(16) Header {
    void* base;          // what operator new returned
    uint32_t sizeClass;  // kDirect: not kept when freed
    uint32_t unused;
};
static_assert(sizeof(Header) == 16);

constexpr size_t kGrain = 16;
constexpr size_t kLargestKept = 1024;                  // header included; bigger blocks go straight back
constexpr size_t kClasses = kLargestKept / kGrain;     // class k: blocks of (k + 1) * kGrain bytes
constexpr uint32_t kDirect = ~0u;

struct FreeBlock {
    FreeBlock* next;
};

// Constant-initialised and trivially destroyed: usable before main and after it.
constinit std::mutex g_Lock;
constinit std::array<FreeBlock*, kClasses> g_Free{};

void* Allocate(size_t size, int alignment) {
    const size_t align = std::max(static_cast<size_t>(alignment > 0 ? alignment : 1), sizeof(Header));
#if !defined(__SANITIZE_ADDRESS__)   // under ASan every block is fresh, so a use after free is caught
    if (align == sizeof(Header) && size + sizeof(Header) <= kLargestKept) {
        const size_t k = (size + sizeof(Header) - 1) / kGrain;
        void* base = nullptr;
        {
            const std::lock_guard lock(g_Lock);
            if (FreeBlock* f = g_Free[k]) {
                g_Free[k] = f->next;
                base = f;
            }
        }
        if (!base) base = ::operator new((k + 1) * kGrain);
        auto* h = static_cast<Header*>(base);
        h->base = base;
        h->sizeClass = static_cast<uint32_t>(k);
        return h + 1;
    }
#endif
    // Room for the header before a block aligned as asked (a power of two, as Bullet's always are).
    void* base = ::operator new(size + 2 * align);
    const uintptr_t at = (reinterpret_cast<uintptr_t>(base) + 2 * align - 1) & ~(static_cast<uintptr_t>(align) - 1);
    auto* h = reinterpret_cast<Header*>(at) - 1;
    h->base = base;
    h->sizeClass = kDirect;
    return reinterpret_cast<void*>(at);
}

void Free(void* p) {
    if (!p) return;
    Header* h = static_cast<Header*>(p) - 1;
    if (h->sizeClass == kDirect) {
        ::operator delete(h->base);
        return;
    }
    auto* f = reinterpret_cast<FreeBlock*>(h->base);
    const uint32_t k = h->sizeClass;
    const std::lock_guard lock(g_Lock);
    f->next = g_Free[k];
    g_Free[k] = f;
}

}  // namespace

void InstallBulletHeap() { btAlignedAllocSetCustomAligned(Allocate, Free); }

}  // namespace Engine::detail
