#include "SaveFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <ctime>

#include "Descriptor.h"
#include "FileError.h"

namespace skimora {

namespace {

[[noreturn]] void fail(int err) {
    throw FileError(fileErrorText(err));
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

// A pipe or a device is written into, never replaced: a new file renamed over /dev/null or
// over a pipe would leave a plain file in its place for every other program that uses it.
// What a shell's redirection does with such a target is what the user means by it: a pipe's
// reader or a terminal gets the list, /dev/null takes it away. A block device is a disk or a
// part of one, and writing a list over it would destroy what it holds; a socket cannot be
// written by name. Both are refused.
void writeInto(const std::string& path, const struct stat& st, std::string_view bytes) {
    if (S_ISBLK(st.st_mode)) {
        throw FileError("Not saved: the target is a disk device, not a file");
    }
    if (!S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode)) {
        throw FileError("Not saved: the target is a socket, not a file");
    }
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

void replaceWith(const std::string& path, std::string_view bytes) {
    const QString name = QFile::decodeName(path.c_str());
    QSaveFile out(name);
    out.setDirectWriteFallback(true);
    errno = 0;
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        failSaving(errno, out);
    }
    int err = writeAll(out, bytes);
    // commit() flushes the new file to the disk before the rename, so that a power cut right
    // after it cannot leave the list renamed but empty; but it goes on when that flush fails.
    // A list that may not be on the disk must not take the old one's place, so the flush is
    // asked for here first, where its failure counts.
    if (err == 0 && ::fsync(out.handle()) != 0) {
        err = errno;
    }
    if (err != 0) {
        out.cancelWriting();
        // Committed all the same: a QSaveFile that writes in place and is never committed
        // removes the file it wrote into.
        (void)out.commit();
        fail(err);
    }
    // The folder that holds the rename is not flushed, as QSaveFile does not: a power cut
    // right after a save may then bring the earlier list back, never an empty one.
    errno = 0;
    if (!out.commit()) {
        failSaving(errno, out);
    }
}

}  // namespace

void saveFile(const std::string& path, std::string_view bytes) {
    if (path.empty()) {
        fail(ENOENT);
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            fail(EISDIR);
        }
        if (!S_ISREG(st.st_mode)) {
            writeInto(path, st, bytes);
            return;
        }
        // An existing file that may not be written stays as it is, though its folder takes a
        // new file that would replace it all the same. Asked of the file itself, with the
        // effective user's rights.
        Descriptor probe(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (probe.get() < 0) {
            fail(errno);
        }
    }
    replaceWith(path, bytes);
}

}  // namespace skimora
