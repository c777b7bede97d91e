// Ogg Vorbis files through AudioClip::LoadFromMemory: any bytes either give a clip whose facts are
// sane or are refused with std::runtime_error naming the file.
// Links: platform_audio
#include "platform/audio/AudioClip.h"
#include "tests/fuzz/FuzzChecks.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::CheckAudioClip(std::string(reinterpret_cast<const char*>(data), size), "fuzz.ogg");
    return 0;
}
