// Counts heap allocations made on the calling thread inside a scope (operator new is replaced for
// the whole test program).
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
