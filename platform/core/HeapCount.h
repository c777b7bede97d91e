// Heap allocations counted by the program itself: a program that calls into this file gets a
// counting global operator new (sanitizer builds keep their own, and count nothing), so tests,
// benchmarks and the game's own report see every allocation made through new.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Engine::HeapCount {

bool counting();            // false in sanitizer builds, where the count stays 0
uint64_t thread();          // allocations made so far on the calling thread
uint64_t total();           // allocations made so far on every thread
uint64_t bytesInUse();      // bytes of the blocks from operator new not yet deleted (0 uncounted)

}  // namespace Engine::HeapCount
