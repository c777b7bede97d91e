// Heap allocations counted by the program itself: a program that calls into this file gets a
// counting malloc and its kin (calloc, realloc, the aligned forms) and an operator new that goes
// through them, so tests, benchmarks and the game's own report see every heap allocation of the
// process: the C++ code's, the C libraries' and the GL driver's. Where the C library is not glibc,
// only operator new is counted; sanitizer builds keep their own allocators and count nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Engine::HeapCount {

bool counting();            // false in sanitizer builds, where the count stays 0
bool countsMalloc();        // malloc and its kin are counted too, not only operator new
uint64_t thread();          // allocations made so far on the calling thread
uint64_t total();           // allocations made so far on every thread
uint64_t bytesInUse();      // bytes of the blocks from operator new not yet deleted (0 uncounted)

}  // namespace Engine::HeapCount

// A preloaded allocation tracer (tools/malloctrace) that defines this sees every allocation the
// program counts: the program's own malloc is the one every library calls, so the tracer's is not.
extern "C" void BhObserveAllocation(size_t bytes) __attribute__((weak));
