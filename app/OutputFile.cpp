#include "app/OutputFile.h"
#include "platform/core/File.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace App {

namespace {
std::optional<std::string>& FirstFailure() {
    static std::optional<std::string> failure;
    return failure;
}
}  // namespace

void ReplaceFile(const std::string& path, std::string_view text) {
    const std::error_code error = Engine::File::Write(path, text);
    if (!error) return;
    std::system_error failure(error, "cannot write \"" + path + "\"");
    if (!FirstFailure()) FirstFailure() = failure.what();
    throw failure;
}

std::optional<std::string> FirstFailedWrite() { return FirstFailure(); }

void CheckWritable(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) throw std::system_error(EISDIR, std::generic_category(), "cannot write \"" + path + "\"");
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        // Written in place: opening a pipe now would wait for its reader, so only the right is checked.
        if (::access(path.c_str(), W_OK) != 0) throw std::system_error(errno, std::generic_category(), "cannot write \"" + path + "\"");
        return;
    }
    // A name no file beside it has, as the writes themselves take (a user's "r.json.part" stays).
    std::string temporary = path + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot write \"" + path + "\"");
    ::close(fd);
    ::unlink(temporary.c_str());
}

}  // namespace App
