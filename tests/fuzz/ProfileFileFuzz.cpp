// The profiler log reader on arbitrary bytes: it may reject them, never crash or over-read.
// Links: platform_profiler
#include "platform/profiler/ProfileFile.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const Engine::ProfileRecording recording = Engine::ProfileFile::Read({data, size});
        (void)Engine::ProfileFile::ToTraceJson(recording);
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
