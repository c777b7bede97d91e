// The shader program cache file, read from the data folder at every start: any bytes read without a
// crash; a file it accepts is exactly the one it would write for what it read; and a file it wrote
// from arbitrary binaries reads back as them, but not with any one byte changed.
// Links: platform_render_gl
#include "platform/render/gl/GLProgramCacheFile.h"
#include "tests/fuzz/FuzzChecks.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace Engine;

namespace {
constexpr std::string_view kKey = "fuzz-key";
constexpr size_t kPrograms = 4;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (const auto read = GLProgramCacheFile::Parse(input, kKey, kPrograms)) Fuzz::Require(GLProgramCacheFile::Serialize(kKey, *read) == input);

    // The input cut into up to four binaries, their formats from its first bytes.
    std::vector<GLProgramCacheFile::Binary> binaries(size > 0 ? 1 + data[0] % kPrograms : 1);
    for (size_t i = 0; i < binaries.size(); ++i) {
        const size_t from = size * i / binaries.size(), to = size * (i + 1) / binaries.size();
        binaries[i].format = i < size ? data[i] : 0u;
        binaries[i].bytes.assign(data + from, data + to);
    }
    const std::string file = GLProgramCacheFile::Serialize(kKey, binaries);
    const auto back = GLProgramCacheFile::Parse(file, kKey, binaries.size());
    Fuzz::Require(back && *back == binaries);
    Fuzz::Require(!GLProgramCacheFile::Parse(file, "other", binaries.size()));
    std::string changed = file;
    const size_t at = size > 1 ? (data[1] * 257u + size) % changed.size() : 0;
    changed[at] = static_cast<char>(changed[at] ^ (size > 2 && data[2] ? data[2] : 1));
    Fuzz::Require(!GLProgramCacheFile::Parse(changed, kKey, binaries.size()));
    return 0;
}
