#include "FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <utility>

#include "ResultListError.h"

namespace skimora {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
// What one read moves for a reader that takes the bytes on as they come: well inside the
// processor's second-level cache (512 KiB where measured), large enough that the reads cost little:
// blocks of 64 and 128 KiB measured no faster on a list of a million rows, 16 and 32 KiB slower.
constexpr std::size_t kReadBlock = 256 * 1024;
constexpr std::size_t kMaxIo = std::size_t{1} << 30;  // below what one read or write may move
constexpr int kTempAttempts = 100;
constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

int flushWithFsync(int fd) {
    return ::fsync(fd) == 0 ? 0 : errno;
}

FlushToDisk flushToDisk = &flushWithFsync;

[[noreturn]] void fail(int err) {
    throw fileError(err);
}

std::string limitText() {
    return "at most " + std::to_string(kMaxListFileBytes / kMiB) + " MiB";
}

[[noreturn]] void tooLarge(std::uint64_t size) {
    // Rounded up, so that a file just over the bound does not read as the bound itself.
    throw ResultListError("Result list too large: " + std::to_string((size + kMiB - 1) / kMiB) +
                          " MiB (" + limitText() + ")");
}

// Only plain files hold lists. A pipe or socket may wait for a writer for ever, and a device
// such as /dev/zero never ends; none of them tells its size before it is read.
void refuseIfNotPlain(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) {
        fail(EISDIR);
    }
    if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
        throw ResultListError(std::string("Invalid result list: a ") +
                              (S_ISFIFO(st.st_mode) ? "pipe" : "socket") + ", not a file");
    }
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
        throw ResultListError("Result list too large: a device, not a file (" + limitText() + ")");
    }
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

// Bytes at their places in a file.
class FileOutput : public PlacedOutput {
public:
    explicit FileOutput(int fd) : fd_(fd) {}

    void writeAt(std::size_t offset, std::string_view bytes) override {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const std::size_t n = std::min(bytes.size() - done, kMaxIo);
            const ssize_t written =
                ::pwrite(fd_, bytes.data() + done, n, static_cast<off_t>(offset + done));
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                fail(errno);
            }
            done += static_cast<std::size_t>(written);
        }
    }

private:
    int fd_;
};

// The list's file, written in place: the way left when its folder takes no new file. Room for
// the new content is asked for first, so a full disk mostly fails before the old content is
// touched; a write that fails half way leaves a part of the new content (the cost of this way).
void writeInPlace(int fd, std::size_t size, const std::function<void(PlacedOutput&)>& write) {
    if (size > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS) {
        fail(errno);
    }
    FileOutput out(fd);
    write(out);
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
        fail(errno);
    }
    if (const int err = flushToDisk(fd)) {
        fail(err);
    }
}

// The rename itself reaches the disk with the folder. The list is in place already when this
// runs, so a folder that cannot be opened or flushed is no failure of the save.
void flushFolderOf(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos
                                   ? std::string(".")
                                   : target.substr(0, std::max<std::size_t>(slash, 1));
    FileHandle dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) {
        (void)flushToDisk(dir.get());
    }
}

}  // namespace

std::string readFileBytes(const std::string& path) {
    return readFileBytes(path, BytesArrived());
}

std::string readFileBytes(const std::string& path, const BytesArrived& arrived) {
    // O_NONBLOCK: opening a pipe must not wait for its writer before it can be refused.
    FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0) {
        fail(errno);
    }
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) {
        fail(errno);
    }
    refuseIfNotPlain(st);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > kMaxListFileBytes) {
        tooLarge(size);
    }
    // Room for one byte more than the size, so that the read that finds the end needs no
    // regrowth. Some files tell no size (those of /proc) or grow while they are read: they are
    // read a piece at a time, up to one byte beyond the bound, which then refuses them.
    const std::size_t limit = static_cast<std::size_t>(kMaxListFileBytes) + 1;
    std::string bytes;
    std::size_t length = 0;
    try {
        std::size_t room = size > 0 ? static_cast<std::size_t>(size) + 1 : kReadChunk;
        bytes.reserve(room);
        for (;;) {
            if (length == room) {
                if (length >= limit) {
                    tooLarge(length);
                }
                room = std::min(room * 2, limit);
                bytes.reserve(room);
            }
            // A block at a time, each made part of the string (which zero-fills it) just before
            // the read fills it: the block is in the cache for the read and for `arrived`.
            const std::size_t block = std::min(room - length, arrived ? kReadBlock : kMaxIo);
            bytes.resize(length + block);
            const ssize_t got = ::read(file.get(), bytes.data() + length, block);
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
            if (arrived) {
                arrived(bytes.data(), length);
            }
        }
    } catch (const std::bad_alloc&) {
        fail(ENOMEM);
    } catch (const std::length_error&) {
        fail(ENOMEM);
    }
    if (length > kMaxListFileBytes) {
        tooLarge(length);
    }
    bytes.resize(length);
    return bytes;
}

void replaceFileBytes(const std::string& path, std::string_view bytes) {
    replaceFileWith(path, bytes.size(), [bytes](PlacedOutput& out) { out.writeAt(0, bytes); });
}

void replaceFileWith(const std::string& path, std::size_t size,
                     const std::function<void(PlacedOutput&)>& write) {
    if (path.empty()) {
        fail(ENOENT);
    }
    const std::string target = resolveLink(path);
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode)) {
        fail(EISDIR);
    }
    // An existing list that may not be written stays as it is: the new file beside it would
    // replace it all the same, since a rename asks only the folder.
    const bool replacingFile = replacing && S_ISREG(old.st_mode);
    FileHandle direct(replacingFile ? ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY) : -1);
    if (replacingFile && direct.get() < 0) {
        fail(errno);
    }

    int fd = -1;
    std::string tempName;
    for (int attempt = 0; fd < 0; ++attempt) {
        tempName = tempNameBeside(target, attempt);
        fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            break;
        }
        if (replacingFile && (errno == EACCES || errno == EPERM)) {
            writeInPlace(direct.get(), size, write);
            if (const int err = direct.close()) {
                fail(err);
            }
            return;
        }
        if (errno != EEXIST || attempt + 1 == kTempAttempts) {
            fail(errno);
        }
    }
    FileHandle file(fd);
    TempFile temp(tempName);
    if (replacingFile) {
        // The new file takes over the old one's permissions; failing that, it keeps the usual
        // ones for a new file, which is no reason to refuse the save.
        (void)::fchmod(file.get(), old.st_mode & 07777);
    }
    FileOutput out(file.get());
    write(out);
    // On the disk before the rename: otherwise a power cut right after it can leave the list
    // renamed but empty.
    if (const int err = flushToDisk(file.get())) {
        fail(err);
    }
    if (const int err = file.close()) {
        fail(err);
    }
    if (::rename(temp.name().c_str(), target.c_str()) != 0) {
        fail(errno);
    }
    temp.keep();
    flushFolderOf(target);
}

void setFlushToDisk(FlushToDisk flush) {
    flushToDisk = flush ? flush : &flushWithFsync;
}

}  // namespace skimora
