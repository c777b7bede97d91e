#include "platform/core/File.h"

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {

namespace {
[[noreturn]] void Fail(const std::string& what, const std::string& path) {
    throw std::system_error(errno, std::generic_category(), what + " " + path);
}
}  // namespace

std::optional<std::vector<unsigned char>> File::Read(const std::string& path) {
    int fd;
    do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::vector<unsigned char> bytes(::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0);
    size_t done = 0;
    for (;;) {
        unsigned char more[4096];   // past the expected size: the end, or a file that grew
        const bool inside = done < bytes.size();
        const ssize_t n = inside ? ::read(fd, bytes.data() + done, bytes.size() - done) : ::read(fd, more, sizeof more);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            errno = error;
            return std::nullopt;
        }
        if (n == 0) break;
        if (!inside) bytes.insert(bytes.end(), more, more + n);
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);   // a file that shrank
    ::close(fd);
    return bytes;
}

void File::Append(const std::string& path, std::string_view bytes) {
    if (path.empty()) throw std::invalid_argument("File::Append: empty path");
    // O_APPEND moves to the end and writes as one step; a regular file's write runs under the
    // inode's lock, so one write() call is one unbroken record.
    int fd;
    do fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) Fail("can't open for appending:", path);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            errno = error;
            Fail("can't append to", path);
        }
        done += static_cast<size_t>(n);   // a short write happens only when the disk fills up
    }
    if (::close(fd) != 0 && errno != EINTR) Fail("can't close", path);
}

}  // namespace Engine
