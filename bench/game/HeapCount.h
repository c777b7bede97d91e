// Heap allocations made on the calling thread (operator new is replaced in this program).
#pragma once

#include <cstddef>

namespace Bench {
size_t ThreadAllocations();
}
