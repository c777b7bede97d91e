// Heap allocations made on the calling thread, for benchmark counters. Linking this file replaces
// operator new for the whole program; it is pulled in by the first call of ThreadAllocations().
#pragma once

#include <cstddef>

namespace Bench {
size_t ThreadAllocations();
}
