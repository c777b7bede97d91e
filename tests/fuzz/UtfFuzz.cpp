// UTF-8 from outside (URLs, names, texts) through the engine's UTF helpers: conversions give valid
// text; lower-casing keeps valid text valid and broken text broken, and one pass settles it.
// Links: platform_core
#include "platform/core/Utf.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!Engine::Utf::IsValid(Engine::Utf::ReplaceInvalid(text))) std::abort();
    if (!Engine::Utf::IsValid(Engine::Utf::ToUtf8(Engine::Utf::ToUtf16(text)))) std::abort();
    const std::string lower = Engine::Utf::ToLower(text);
    if (Engine::Utf::IsValid(text) != Engine::Utf::IsValid(lower)) std::abort();
    if (Engine::Utf::ToLower(lower) != lower) std::abort();
    (void)Engine::Utf::KeepUtf16Units(text, size / 2);
    return 0;
}
