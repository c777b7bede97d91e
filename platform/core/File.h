// The engine's file layer: whole files read and replaced in one go, and records that several
// threads (or processes) write to one file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace Engine {

class File {
public:
    // The whole file at `path`, read with one read where the size is known; nothing (with errno
    // saying why) if it cannot be opened or read.
    static std::optional<std::vector<unsigned char>> Read(const std::string& path);

    // Replaces the file at `path` with `bytes`, whole or not at all: written to a temporary file of
    // its own, flushed to the disk, renamed over the old one, then the folder flushed too. Processes
    // sharing the folder never write into one another's temporary file: each rename brings in one
    // whole file and the last one wins. The error says why it failed (the old file is left as it was).
    static std::error_code Replace(const std::string& path, std::string_view bytes);

    // Puts `bytes` at `path`, an output a user named (a report, a screenshot): a regular file, or a
    // missing path, is replaced whole as Replace does; anything else there (a symbolic link, a
    // device such as /dev/null or /dev/stdout, a pipe) is written through in place, never replaced
    // by a file; a path naming the program's own standard output or error (/dev/stdout) goes
    // through that stream, after what it holds. Every byte must go: a short write (a full disk) is
    // an error like any other.
    static std::error_code Write(const std::string& path, std::string_view bytes);

    // Appends `bytes` to the file at `path` (created if absent) with one write of the whole record
    // at the end of the file, so records appended at the same moment never interleave and never
    // overwrite each other. The file is opened and closed again within the call.
    // An empty path throws std::invalid_argument; I/O failures throw std::system_error.
    static void Append(const std::string& path, std::string_view bytes);
};

}  // namespace Engine
