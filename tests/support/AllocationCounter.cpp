/*
 * Subtracts the thread's allocation total at construction from the current one, so count() belongs
 * on the constructing thread.
 */
#include "tests/support/AllocationCounter.h"
#include "platform/core/HeapCount.h"

namespace Testing {
size_t ThreadAllocations() { return static_cast<size_t>(Engine::HeapCount::thread()); }
AllocationCounter::AllocationCounter() : m_Start(ThreadAllocations()) {}
size_t AllocationCounter::count() const { return ThreadAllocations() - m_Start; }
}  // namespace Testing
