// The engine's file layer for records that several threads (or processes) write to one file.
#pragma once

#include <string>
#include <string_view>

namespace Engine {

class File {
public:
    // Appends `bytes` to the file at `path` (created if absent) with one write of the whole record
    // at the end of the file, so records appended at the same moment never interleave and never
    // overwrite each other. The file is opened and closed again within the call.
    // An empty path throws std::invalid_argument; I/O failures throw std::system_error.
    static void Append(const std::string& path, std::string_view bytes);
};

}  // namespace Engine
