// Heap allocations made on the calling thread, for benchmark counters (the engine's counting
// operator new, platform/core/HeapCount.h).
#pragma once

#include "platform/core/HeapCount.h"

#include <cstddef>

namespace Bench {
inline size_t ThreadAllocations() { return static_cast<size_t>(Engine::HeapCount::thread()); }
}
