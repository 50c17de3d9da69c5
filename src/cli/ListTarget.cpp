#include "ListTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <string>

#include "CoreText.h"
#include "Descriptor.h"
#include "FileError.h"
#include "InterruptSignals.h"
#include "ResultListFile.h"
#include "ResultListFormat.h"
#include "SaveFile.h"

namespace skimora::cli {

namespace {

[[noreturn]] void refuse(const QString& why) {
    throw ListTargetError(why.toStdString());
}

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Whether the program may do `mode` to the path, by its effective ids, as open() would judge.
bool allowed(const QByteArray& path, int mode) {
    return ::faccessat(AT_FDCWD, path.constData(), mode, AT_EACCESS) == 0;
}

bool sameFile(const struct stat& a, int fd) {
    struct stat b {};
    return ::fstat(fd, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A new file's folder: it must be there and take new files.
void checkFolderOf(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    const QByteArray local = QFile::encodeName(folder);
    struct stat st {};
    if (::stat(local.constData(), &st) != 0) {
        refuse(QStringLiteral("no such folder: %1").arg(folder));
    }
    if (!S_ISDIR(st.st_mode)) {
        refuse(QStringLiteral("%1 is not a folder").arg(folder));
    }
    if (!allowed(local, W_OK | X_OK)) {
        refuse(QStringLiteral("cannot write in the folder %1: %2").arg(folder, systemError(errno)));
    }
}

// What the save will do, tried now: its refusal, in its own words.
void checkAsTheSaveWill(const QByteArray& path) {
    try {
        checkSaveTarget(path.toStdString());
    } catch (const FileError& e) {
        throw ListTargetError(fromCoreText(e.what()).toStdString());
    }
}

// How often a pipe without a reader is tried again: soon enough that the wait ends with the
// reader's open, seldom enough to cost nothing.
constexpr int kReaderPollMs = 25;

// Opens a pipe or a device for writing without waiting: -1 and errno ENXIO for a pipe that no
// program reads.
int openWithoutWaiting(const QByteArray& path) {
    return ::open(path.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
}

}  // namespace

ListTarget::ListTarget(const QString& path, const std::function<void()>& waitBegins) : path_(path) {
    const QByteArray local = QFile::encodeName(path);
    struct stat st {};
    if (::stat(local.constData(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) {
            refuse(systemError(errno));
        }
        checkFolderOf(path);  // a new file, a link to none, or a folder that is none
        checkAsTheSaveWill(local);
        return;
    }
    if (S_ISDIR(st.st_mode)) {
        refuse(QStringLiteral("a folder, not a file"));
    }
    if (S_ISSOCK(st.st_mode) || S_ISBLK(st.st_mode)) {
        refuse(S_ISSOCK(st.st_mode) ? QStringLiteral("a socket, not a file")
                                    : QStringLiteral("a block device, not a file"));
    }
    // Standard output or error under another name: the program's own descriptor is written
    // into, so that the list lands where the other output goes (a file there is not
    // replaced behind the descriptor's back).
    for (int standard : {STDOUT_FILENO, STDERR_FILENO}) {
        if (sameFile(st, standard)) {
            fd_ = ::fcntl(standard, F_DUPFD_CLOEXEC, 3);
            if (fd_ < 0) {
                refuse(systemError(errno));
            }
            return;
        }
    }
    if (S_ISREG(st.st_mode)) {
        // Written anew beside it, or in place where only the file may be written.
        if (!allowed(local, W_OK)) {
            refuse(QStringLiteral("cannot be written: %1").arg(systemError(errno)));
        }
        checkAsTheSaveWill(local);
        return;
    }
    // Opened without waiting, so that neither a pipe without a reader nor a device that waits
    // on its open (a serial line) holds the program where Ctrl-C cannot end it.
    Descriptor target(openWithoutWaiting(local));
    int error = errno;
    if (target.get() < 0 && error == ENXIO && S_ISFIFO(st.st_mode)) {
        if (waitBegins) {
            waitBegins();
        }
        int opened = -1;
        const bool ready = waitUnlessInterrupted(
            [&] {
                if (opened >= 0) {
                    return true;  // asked once more before the wait ended
                }
                opened = openWithoutWaiting(local);
                error = errno;
                return opened >= 0 || error != ENXIO;
            },
            kReaderPollMs);
        target.reset(opened);
        if (!ready) {
            throw ListTargetInterrupted();
        }
    }
    if (target.get() < 0) {
        refuse(systemError(error));
    }
    struct stat now {};
    if (::fstat(target.get(), &now) != 0 || (now.st_mode & S_IFMT) != (st.st_mode & S_IFMT)) {
        refuse(QStringLiteral("changed while it was opened"));
    }
    // Open now: the writes wait for the reader or the device as they would for a slow disk.
    const int flags = ::fcntl(target.get(), F_GETFL);
    if (flags < 0 || ::fcntl(target.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        refuse(systemError(errno));
    }
    fd_ = target.release();
}

ListTarget::~ListTarget() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void ListTarget::write(const ResultGrid& grid) {
    if (fd_ < 0) {
        writeResultList(grid, QFile::encodeName(path_).toStdString());
        return;
    }
    const std::string bytes = encodeResultList(grid);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            refuse(systemError(n < 0 ? errno : EIO));
        }
        done += std::size_t(n);
    }
}

}  // namespace skimora::cli
