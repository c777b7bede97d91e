// The engine's file layer: whole files read in one go, and records that several threads (or
// processes) write to one file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class File {
public:
    // The whole file at `path`, read with one read where the size is known; nothing (with errno
    // saying why) if it cannot be opened or read.
    static std::optional<std::vector<unsigned char>> Read(const std::string& path);

    // Appends `bytes` to the file at `path` (created if absent) with one write of the whole record
    // at the end of the file, so records appended at the same moment never interleave and never
    // overwrite each other. The file is opened and closed again within the call.
    // An empty path throws std::invalid_argument; I/O failures throw std::system_error.
    static void Append(const std::string& path, std::string_view bytes);
};

}  // namespace Engine
