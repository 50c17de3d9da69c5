#include "FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <utility>

#include "ResultListError.h"

namespace skimora {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::size_t kMaxIo = std::size_t{1} << 30;  // below what one read or write may move
constexpr int kTempAttempts = 100;

[[noreturn]] void fail(int err) {
    throw fileError(err);
}

// Closes the descriptor on every path out.
class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

    int get() const { return fd_; }

    // Closes now and reports what close says: some file systems report failed writes only here.
    int close() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// Removes the new file unless it has become the target.
class TempFile {
public:
    explicit TempFile(std::string name) : name_(std::move(name)) {}
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        if (!kept_) {
            ::unlink(name_.c_str());
        }
    }

    const std::string& name() const { return name_; }
    void keep() { kept_ = true; }

private:
    std::string name_;
    bool kept_ = false;
};

// A link to a list is saved through: the list it points at is replaced, the link stays.
std::string resolveLink(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
        return path;
    }
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) {
        return path;  // a dangling link: replaced by the new file
    }
    std::string resolved(real);
    std::free(real);
    return resolved;
}

// A hidden name in the target's folder, so that the final rename stays on one file system.
std::string tempNameBeside(const std::string& target, int attempt) {
    const std::size_t slash = target.rfind('/');
    const std::size_t baseStart = slash == std::string::npos ? 0 : slash + 1;
    return target.substr(0, baseStart) + "." + target.substr(baseStart) + "." +
           std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
}

void writeAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t n = std::min(bytes.size() - done, kMaxIo);
        const ssize_t written = ::write(fd, bytes.data() + done, n);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(errno);
        }
        done += static_cast<std::size_t>(written);
    }
}

}  // namespace

std::string readFileBytes(const std::string& path) {
    FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        fail(errno);
    }
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) {
        fail(errno);
    }
    if (S_ISDIR(st.st_mode)) {
        fail(EISDIR);
    }
    // One byte more than the size, so that the read that finds the end needs no regrowth.
    const std::size_t expected =
        S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) + 1 : kReadChunk;
    std::string bytes;
    std::size_t length = 0;
    try {
        bytes.resize(expected);
        for (;;) {
            if (length == bytes.size()) {
                bytes.resize(bytes.size() * 2);
            }
            const std::size_t room = std::min(bytes.size() - length, kMaxIo);
            const ssize_t got = ::read(file.get(), bytes.data() + length, room);
            if (got < 0) {
                if (errno == EINTR) {
                    continue;
                }
                fail(errno);
            }
            if (got == 0) {
                break;
            }
            length += static_cast<std::size_t>(got);
        }
    } catch (const std::bad_alloc&) {
        fail(ENOMEM);
    } catch (const std::length_error&) {
        fail(ENOMEM);
    }
    bytes.resize(length);
    return bytes;
}

void replaceFileBytes(const std::string& path, std::string_view bytes) {
    if (path.empty()) {
        fail(ENOENT);
    }
    const std::string target = resolveLink(path);
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode)) {
        fail(EISDIR);
    }

    int fd = -1;
    std::string tempName;
    for (int attempt = 0; fd < 0; ++attempt) {
        tempName = tempNameBeside(target, attempt);
        fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt + 1 == kTempAttempts)) {
            fail(errno);
        }
    }
    FileHandle file(fd);
    TempFile temp(tempName);
    if (replacing && S_ISREG(old.st_mode)) {
        // The new file takes over the old one's permissions; failing that, it keeps the usual
        // ones for a new file, which is no reason to refuse the save.
        (void)::fchmod(file.get(), old.st_mode & 07777);
    }
    writeAll(file.get(), bytes);
    if (const int err = file.close()) {
        fail(err);
    }
    if (::rename(temp.name().c_str(), target.c_str()) != 0) {
        fail(errno);
    }
    temp.keep();
}

}  // namespace skimora
