// Heap allocations made on the calling thread, for benchmark counters. The counting operator new is
// the tests' (tests/support/AllocationCounter.cpp), linked into every benchmark program.
#pragma once

#include "tests/support/AllocationCounter.h"

#include <cstddef>

namespace Bench {
inline size_t ThreadAllocations() { return Testing::ThreadAllocations(); }
}
