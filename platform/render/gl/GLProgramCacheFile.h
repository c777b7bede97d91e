// The file that keeps built shader programs between runs: the driver's binaries of every program,
// under a key naming the driver and the program sources, with a checksum over the whole. What is
// read comes from outside: a file of another key, of another program count, truncated or corrupt
// reads as nothing, and the programs are built again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::GLProgramCacheFile {

struct Binary {
    uint32_t format = 0;              // the driver's binary format
    std::vector<unsigned char> bytes;
    friend bool operator==(const Binary&, const Binary&) = default;
};

inline constexpr size_t kMaxKeyBytes = 4096;
inline constexpr size_t kMaxPrograms = 16;
inline constexpr size_t kMaxBinaryBytes = 16u << 20;
inline constexpr size_t kMaxFileBytes = 64u << 20;   // larger files are not even read

// The file's binaries if it is a sound file of `key` holding `programs` programs; nothing otherwise.
std::optional<std::vector<Binary>> Parse(std::string_view file, std::string_view key, size_t programs);

// A file Parse reads back as `binaries` under `key` (which must fit kMaxKeyBytes, as each binary
// must fit kMaxBinaryBytes and their count kMaxPrograms; std::invalid_argument otherwise).
std::string Serialize(std::string_view key, const std::vector<Binary>& binaries);

}  // namespace Engine::GLProgramCacheFile
