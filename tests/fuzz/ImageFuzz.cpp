// Images through Texture::LoadFromMemory: any bytes either give a texture within the pixel limit,
// holding exactly its pixels, or are refused with std::runtime_error naming the file. The limit is
// lowered so large claims are met often and the run stays within libFuzzer's memory limit.
// Links: platform_render
#include "platform/render/Texture.h"
#include "tests/fuzz/FuzzChecks.h"

#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::Texture::SetMaxLoadedPixels(int64_t{2048} * 2048);
    try {
        const auto texture = Engine::Texture::LoadFromMemory(data, size, "fuzz.png");
        const int64_t pixels = int64_t{texture->width()} * texture->height();
        Fuzz::Require(pixels <= Engine::Texture::maxLoadedPixels());
        Fuzz::Require(texture->pixels().size() == static_cast<size_t>(pixels));
    } catch (const std::runtime_error&) {
    }
    return 0;
}
