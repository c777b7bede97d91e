/*
 * Writes text to a ".part" file beside the target and renames it into place, removing it again if
 * a step fails. CheckWritable tries the same temporary name without touching the target.
 */
#include "app/OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace App {

void ReplaceFile(const std::string& path, std::string_view text) {
    const std::string temporary = path + ".part";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) throw std::system_error(errno, std::generic_category(), "cannot write \"" + path + "\"");
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Buffered data may reach the disk only on closing, so a full disk can show up here although
    // fwrite reported success.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        std::remove(temporary.c_str());
        throw std::system_error(EIO, std::generic_category(), "cannot write \"" + path + "\"");
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::remove(temporary.c_str());
        throw std::system_error(ec, "cannot write \"" + path + "\"");
    }
}

void CheckWritable(const std::string& path) {
    std::error_code ec;
    // A ".part" file could be created beside a folder of this name, and the failure would then
    // come only with the rename.
    if (std::filesystem::is_directory(path, ec)) throw std::system_error(EISDIR, std::generic_category(), "cannot write \"" + path + "\"");
    const std::string temporary = path + ".part";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) throw std::system_error(errno, std::generic_category(), "cannot write \"" + path + "\"");
    std::fclose(f);
    std::remove(temporary.c_str());
}

}  // namespace App
