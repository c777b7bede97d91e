// Heap allocations made by the calling thread (operator new is replaced in this program), for
// benchmark counters.
#pragma once

#include <cstddef>

namespace Bench {
size_t ThreadAllocations();
}
