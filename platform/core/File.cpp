#include "platform/core/File.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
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

// Writes all of `bytes`, going on after interrupted and short writes.
bool WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {   // a device that takes nothing more
            errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::error_code Errno(int e) { return {e, std::generic_category()}; }

// The program's standard output or error when `target` is the file behind it (a path such as
// /dev/stdout names it anew), else -1.
int OwnStream(const struct stat& target) {
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat stream {};
        if (::fstat(fd, &stream) == 0 && stream.st_dev == target.st_dev && stream.st_ino == target.st_ino) return fd;
    }
    return -1;
}
}  // namespace

std::optional<std::vector<unsigned char>> File::Read(const std::string& path) {
    int fd;
    do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    // The reported size is only a starting guess, zero if fstat fails; the loop below finds the
    // real end.
    std::vector<unsigned char> bytes(::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0);
    size_t done = 0;
    for (;;) {
        unsigned char more[4096];   // past the expected size: the end, or a file that grew
        const bool inside = done < bytes.size();
        // With 10 bytes expected and 15 present, the first read can fill the vector; the next
        // lands in `more` and adds 5, keeping `done` equal to the vector's size until a read
        // returns 0.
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

std::error_code File::Replace(const std::string& path, std::string_view bytes) {
    // Sits beside the target because rename cannot cross file systems; mkostemp replaces the X's
    // with a unique suffix.
    std::string temp = path + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    // mkostemp creates the file with owner-only access, which rename would carry over to the
    // target.
    if (fd < 0 || ::fchmod(fd, 0644) != 0) {
        const std::error_code error = Errno(errno);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(temp.c_str());
        }
        return error;
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
        const std::error_code error = Errno(written && closed ? errno : writeErrno);
        ::unlink(temp.c_str());
        return error;
    }
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

std::error_code File::Write(const std::string& path, std::string_view bytes) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? Replace(path, bytes) : Errno(errno);
    if (S_ISREG(info.st_mode)) return Replace(path, bytes);
    if (S_ISDIR(info.st_mode)) return Errno(EISDIR);
    // Our own output named by a path (/dev/stdout): through the stream itself, after what it holds
    // and at its place. Opened anew, a file behind it (`> out`, `>> log`) would be truncated and
    // written from its start, over the program's other output.
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0) {
        if (const int stream = OwnStream(target); stream >= 0) {
            std::fflush(stream == STDOUT_FILENO ? stdout : stderr);   // what the program printed goes first
            return WriteAll(stream, bytes) ? std::error_code() : Errno(errno);
        }
    }
    // A link (to a file, to /proc/self/fd/1...), a device, a pipe: written through, never replaced.
    int fd;
    do fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return Errno(errno);
    const bool written = WriteAll(fd, bytes);
    const int writeErrno = errno;
    if (::close(fd) != 0 && written && errno != EINTR) return Errno(errno);
    return written ? std::error_code() : Errno(writeErrno);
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
            // Fail builds its exception from errno, which close() may have overwritten.
            errno = error;
            Fail("can't append to", path);
        }
        done += static_cast<size_t>(n);   // a short write happens only when the disk fills up
    }
    // On Linux an interrupted close has already released the descriptor, so it is neither retried
    // nor reported.
    if (::close(fd) != 0 && errno != EINTR) Fail("can't close", path);
}

}  // namespace Engine
