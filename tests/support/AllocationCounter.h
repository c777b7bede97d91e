// Counts heap allocations made on the calling thread inside a scope (the engine's counting
// malloc and operator new, platform/core/HeapCount.h).
#pragma once

#include <cstddef>

namespace Testing {

class AllocationCounter {
public:
    AllocationCounter();
    size_t count() const;   // allocations since construction, on this thread
private:
    size_t m_Start;
};

size_t ThreadAllocations();

}  // namespace Testing
