#include "SaveFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <linux/magic.h>

#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <ctime>
#include <optional>

#include "Descriptor.h"
#include "FileError.h"

namespace skimora {

namespace {

[[noreturn]] void fail(int err) {
    throw FileError(fileErrorText(err));
}

// A failure that left the earlier list as it was, byte for byte: the user is told so, since a
// failed save otherwise gives no sign of what became of it.
[[noreturn]] void failKeepingTheEarlier(int err) {
    throw FileError(fileErrorText(err) + ": the earlier list is kept");
}

// What failed in a QSaveFile call: the errno value its system call left, as QSaveFile itself
// reads it after a failed open; Qt's own text where none was left.
[[noreturn]] void failSaving(int err, const QSaveFile& file) {
    if (err != 0) {
        fail(err);
    }
    throw FileError(file.errorString().toStdString());
}

// While it lives, a write to a pipe whose reader has gone fails with EPIPE instead of ending
// the program with SIGPIPE (and the user's list with it). The signal such a write raises is
// taken back before the signal mask is restored.
class PipeSignalHeld {
public:
    PipeSignalHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &before_);
    }
    ~PipeSignalHeld() {
        if (!wasPending_) {
            const timespec none{0, 0};
            while (sigtimedwait(&pipe_, nullptr, &none) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

private:
    sigset_t pipe_{};
    sigset_t before_{};
    bool wasPending_ = false;
};

// A block device is a disk or a part of one, and writing a list over it would destroy what it
// holds; a socket cannot be written by name. Both are refused; a pipe or a character device is
// written into.
void refuseWhatTakesNoList(const struct stat& st) {
    if (S_ISBLK(st.st_mode)) {
        throw FileError("Not saved: the target is a disk device, not a file");
    }
    if (!S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode)) {
        throw FileError("Not saved: the target is a socket, not a file");
    }
}

// A pipe or a device is written into, never replaced: a new file renamed over /dev/null or
// over a pipe would leave a plain file in its place for every other program that uses it.
// What a shell's redirection does with such a target is what the user means by it: a pipe's
// reader or a terminal gets the list, /dev/null takes it away.
void writeInto(const std::string& path, const struct stat& st, std::string_view bytes) {
    refuseWhatTakesNoList(st);
    // Without waiting: a pipe that no program reads is refused at once, where a blocking open
    // would hold the program until one comes.
    Descriptor file(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ENXIO && S_ISFIFO(st.st_mode)) {
            throw FileError("Not saved: no program reads from the pipe");
        }
        fail(errno);
    }
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0) {
        fail(errno);
    }
    if (!S_ISFIFO(opened.st_mode) && !S_ISCHR(opened.st_mode)) {
        throw FileError("Not saved: the target changed while it was opened");
    }
    // The reader is there now: the writes wait for it as they would for a slow disk.
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        fail(errno);
    }
    const PipeSignalHeld held;
    while (!bytes.empty()) {
        const ssize_t n = ::write(file.get(), bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    if (const int err = file.close()) {
        fail(err);
    }
}

// The kernel's own file systems, whose plain files are its settings and reports (/proc,
// /sys, ...): root may write into many of them, and a list written there would be read as a
// setting. None of them takes a new file, so a save there would be one in place.
bool onKernelFileSystem(int fd) {
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0) {
        return false;
    }
    switch (static_cast<unsigned long>(fs.f_type)) {
        case PROC_SUPER_MAGIC:
        case SYSFS_MAGIC:
        case DEBUGFS_MAGIC:
        case TRACEFS_MAGIC:
        case SECURITYFS_MAGIC:
        case SELINUX_MAGIC:
        case SMACK_MAGIC:
        case CGROUP_SUPER_MAGIC:
        case CGROUP2_SUPER_MAGIC:
        case PSTOREFS_MAGIC:
        case EFIVARFS_MAGIC:
        case BPF_FS_MAGIC:
        case BINFMTFS_MAGIC:
        case 0x62656570:  // configfs, which linux/magic.h does not name
            return true;
        default:
            return false;
    }
}

// The existing list, opened for writing as it stands (not emptied, a link followed): an
// existing file that may not be written stays as it is, though its folder takes a new file
// that would replace it all the same. Asked of the file itself, with the effective user's
// rights.
int openEarlier(const std::string& path) {
    Descriptor file(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        fail(errno);
    }
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0) {
        fail(errno);
    }
    if (!S_ISREG(opened.st_mode)) {
        throw FileError("Not saved: the target changed while it was opened");
    }
    if (onKernelFileSystem(file.get())) {
        throw FileError("Not saved: the target is a kernel interface, not a file");
    }
    return file.release();
}

// The new file beside the list starts as QSaveFile makes it: owned by whoever saves, with the
// permissions QFileInfo reads for that user (root reads a 0444 list as writable, and the new
// file becomes 0644). The earlier list's owner and group are given back where the process may
// (root may; a user keeps the group where it is one of theirs), then its permission bits. The
// set-id bits are left off, as the kernel takes them off any file that is written.
void keepOwnerAndMode(int fd, const struct stat& earlier) {
    if (::fchown(fd, earlier.st_uid, earlier.st_gid) != 0) {
        (void)::fchown(fd, static_cast<uid_t>(-1), earlier.st_gid);
    }
    (void)::fchmod(fd, earlier.st_mode & 0777);
}

// Every byte at `offset` and on; 0, or the errno value of the write that failed.
int writeAt(int fd, off_t offset, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n < 0 ? errno : ENOSPC;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += n;
    }
    return 0;
}

// Makes the room that writing `bytes` over the file will take, the old list's bytes and length
// left as they are; 0, or the errno value of what failed, which then leaves the file as it was.
// The room is reserved (fallocate, its length kept); where the file system cannot reserve, the
// new list's bytes that go past the old end are written there first, at their own place. Used
// directly rather than through posix_fallocate, whose stand-in for such a file system reads the
// file and writes into it block by block.
int reserveRoom(int fd, off_t oldSize, std::string_view bytes) {
    const auto newSize = static_cast<off_t>(bytes.size());
    rlimit fileSize{};
    if (::getrlimit(RLIMIT_FSIZE, &fileSize) == 0 && fileSize.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(newSize) > fileSize.rlim_cur) {
        return EFBIG;  // the write would stop half way, with SIGXFSZ
    }
    if (newSize == 0 || ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, newSize) == 0) {
        return 0;
    }
    int err = errno;
    if (err == EOPNOTSUPP || err == ENOSYS) {
        err = newSize <= oldSize
                  ? 0
                  : writeAt(fd, oldSize, bytes.substr(static_cast<std::size_t>(oldSize)));
        if (err == 0) {
            return 0;
        }
    }
    // Whatever room was taken is given back, and the file ends where it ended.
    if (newSize > oldSize) {
        (void)::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, oldSize,
                          newSize - oldSize);
    }
    if (::ftruncate(fd, oldSize) != 0) {
        fail(errno);
    }
    return err;
}

// Where the folder takes no new file, the list is written into the file itself. QSaveFile's
// own way for that (setDirectWriteFallback) opens the file emptied, so a save that then fails
// has already lost the old list; and a QSaveFile left uncommitted then tries to remove the file
// it wrote into, which the folder refuses as it refuses a new file, so the file stays, holding
// what was written of the new list. Here the room for the new list is made first, the bytes
// are written over the old ones without emptying the file, and it is cut to the new length
// last: a full disk, a quota or a file size limit fails before the first byte of the old list
// changes. A failure or a kill during the write itself leaves a list that is part new, part
// old: a file written in place cannot be kept whole against that.
void writeInPlace(Descriptor& file, std::string_view bytes) {
    struct stat now {};  // the length it has now, whatever it had when the save began
    if (::fstat(file.get(), &now) != 0) {
        fail(errno);
    }
    if (const int err = reserveRoom(file.get(), now.st_size, bytes)) {
        failKeepingTheEarlier(err);
    }
    if (const int err = writeAt(file.get(), 0, bytes)) {
        fail(err);
    }
    if (::ftruncate(file.get(), static_cast<off_t>(bytes.size())) != 0 ||
        ::fsync(file.get()) != 0) {
        fail(errno);
    }
    if (const int err = file.close()) {
        fail(err);
    }
}

// Every byte through QSaveFile; 0, or the errno value of the write that failed.
int writeAll(QSaveFile& out, std::string_view bytes) {
    while (!bytes.empty()) {
        errno = 0;
        const qint64 n = out.write(bytes.data(), static_cast<qint64>(bytes.size()));
        if (n <= 0) {
            if (errno != 0) {
                return errno;
            }
            return out.error() == QFileDevice::ResourceError ? ENOSPC : EIO;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// One save of a plain file or a new name, from the moment it knows how it will save: a new file
// beside the target that takes its place, or, where the folder takes no new file, the existing
// list written in place. Everything that can be known before the first byte is tried on
// construction, so one that is destroyed unused has changed nothing (the new file beside the
// target is removed with it).
class PlainSave {
public:
    PlainSave(const std::string& path, const std::optional<struct stat>& earlier)
        : earlier_(earlier),
          earlierFile_(earlier ? openEarlier(path) : -1),
          beside_(QFile::decodeName(path.c_str())) {
        errno = 0;
        if (beside_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            if (earlier_) {
                keepOwnerAndMode(static_cast<int>(beside_.handle()), *earlier_);
            }
            return;
        }
        // The folder takes no new file (as QSaveFile itself tells that case), an immutable one
        // included; the earlier list was found writable above.
        const int err = errno;
        if (earlier_ && (err == EACCES || err == EPERM)) {
            inPlace_ = true;
            return;
        }
        failSaving(err, beside_);
    }
    PlainSave(const PlainSave&) = delete;
    PlainSave& operator=(const PlainSave&) = delete;

    void write(std::string_view bytes) {
        if (inPlace_) {
            writeInPlace(earlierFile_, bytes);
            return;
        }
        int err = writeAll(beside_, bytes);
        // commit() flushes the new file to the disk before the rename, so that a power cut
        // right after it cannot leave the list renamed but empty; but it goes on when that
        // flush fails. A list that may not be on the disk must not take the old one's place,
        // so the flush is asked for here first, where its failure counts.
        if (err == 0 && ::fsync(static_cast<int>(beside_.handle())) != 0) {
            err = errno;
        }
        if (err != 0) {
            // Left uncommitted: QSaveFile removes the new file when it is destroyed.
            if (earlier_) {
                failKeepingTheEarlier(err);
            }
            fail(err);
        }
        // The folder that holds the rename is not flushed, as QSaveFile does not: a power cut
        // right after a save may then bring the earlier list back, never an empty one.
        errno = 0;
        if (!beside_.commit()) {
            failSaving(errno, beside_);
        }
    }

private:
    std::optional<struct stat> earlier_;
    Descriptor earlierFile_;
    QSaveFile beside_;
    bool inPlace_ = false;
};

// What stands at the path a save is asked for: nothing yet, or what it finds there (a link
// followed). No name, and a folder, are refused.
std::optional<struct stat> lookAtTarget(const std::string& path) {
    if (path.empty()) {
        fail(ENOENT);
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) {
        fail(EISDIR);
    }
    return st;
}

}  // namespace

void saveFile(const std::string& path, std::string_view bytes) {
    const std::optional<struct stat> earlier = lookAtTarget(path);
    if (earlier && !S_ISREG(earlier->st_mode)) {
        writeInto(path, *earlier, bytes);
        return;
    }
    PlainSave save(path, earlier);
    save.write(bytes);
}

void checkSaveTarget(const std::string& path) {
    const std::optional<struct stat> earlier = lookAtTarget(path);
    if (earlier && !S_ISREG(earlier->st_mode)) {
        refuseWhatTakesNoList(*earlier);
        return;
    }
    const PlainSave tried(path, earlier);
}

}  // namespace skimora
