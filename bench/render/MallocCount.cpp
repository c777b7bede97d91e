/*
 * Keeps a process-wide count of allocation calls: the replaced malloc family feeds OnAllocation,
 * and Mallocs() reads the total.
 */
#include "bench/render/MallocCount.h"

#include <atomic>
#include <cstddef>

namespace {
std::atomic<uint64_t> g_Mallocs{0};
void OnAllocation(size_t) { g_Mallocs.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

#include "bench/support/ReplaceMalloc.h"

namespace Bench {
uint64_t Mallocs() { return g_Mallocs.load(std::memory_order_relaxed); }
}
