// Every malloc of the process, on every thread (the benchmark program replaces malloc and its
// kin): what the GL driver allocates is seen here, where operator new sees only our own code.
#pragma once

#include <cstdint>

namespace Bench {
uint64_t Mallocs();
}
