#include "SocketFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "OwnSocket.h"
#include "PrivateFolder.h"

namespace skimora::engines {

namespace {

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Holds an exclusive lock on a folder while it lives.
class FolderLock {
public:
    explicit FolderLock(const QString& folder)
        : fd_(::open(QFile::encodeName(folder).constData(),
                     O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) {
        if (fd_ >= 0) {
            // Waits for its turn, and starts again when a signal interrupts the wait. The lock
            // goes with the descriptor, so a process that dies leaves none behind.
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // A copy would close the same descriptor twice.
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

}  // namespace

SocketFile::~SocketFile() {
    if (fd_ < 0) {
        return;
    }
    ::close(fd_);
    // Only the file this object made: a later stand-in may have replaced it.
    const QByteArray name = QFile::encodeName(path_);
    struct stat status {};
    // lstat looks at the name itself, not through a link. Device and inode must both match, since
    // an inode number is unique only within its device.
    if (::lstat(name.constData(), &status) == 0 && S_ISSOCK(status.st_mode) &&
        status.st_dev == device_ && status.st_ino == inode_) {
        ::unlink(name.constData());
    }
}

SocketFile::Outcome SocketFile::listen(int backlog,
                                       const std::function<bool(int fd)>& answersAsStandIn,
                                       QString* error) {
    sockaddr_un address{};
    // Settled before the folder is touched, so that a path refused here changes nothing on disk.
    if (!socketAddress(path_, address, error)) {
        return Outcome::Failed;
    }
    const QString folder = QFileInfo(path_).absolutePath();
    if (const QString refusal = makePrivateFolder(folder); !refusal.isEmpty()) {
        *error = refusal;
        return Outcome::Failed;
    }
    // Held until bindAndListen returns. Without it two starts could both find a dead socket, and
    // the slower one could unlink the file the faster one had just bound.
    const FolderLock lock(folder);
    return bindAndListen(address, backlog, answersAsStandIn, error);
}

SocketFile::Outcome SocketFile::bindAndListen(const sockaddr_un& address, int backlog,
                                              const std::function<bool(int fd)>& answersAsStandIn,
                                              QString* error) {
    // Twice at most: once more after a socket nothing listens on has been removed.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            *error = QStringLiteral("no socket: ") + systemError(errno);
            return Outcome::Failed;
        }
        // bind makes the file and never follows a link or replaces anything at the path.
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            // Read while the folder is still locked, so that it describes the file just bound.
            struct stat status {};
            if (::listen(fd, backlog) != 0 || ::lstat(address.sun_path, &status) != 0) {
                *error = QStringLiteral("cannot listen on ") + path_ + QStringLiteral(": ") +
                         systemError(errno);
                ::close(fd);
                return Outcome::Failed;
            }
            fd_ = fd;
            device_ = status.st_dev;
            inode_ = status.st_ino;
            return Outcome::Listening;
        }
        // Saved at once, because close can overwrite errno.
        const int bindError = errno;
        ::close(fd);
        // EADDRINUSE means that something stands at the path, of whatever kind; any other error is
        // final.
        if (bindError != EADDRINUSE) {
            *error = QStringLiteral("cannot listen on ") + path_ + QStringLiteral(": ") +
                     systemError(bindError);
            return Outcome::Failed;
        }
        // A socket file outlives its process, so only connecting tells a served one from one left
        // behind.
        const OwnSocketConnection there = connectOwnSocket(path_);
        switch (there.outcome) {
            case OwnSocketConnection::Outcome::Connected:
                // The callback takes over there.fd, so it is not closed here.
                if (answersAsStandIn(there.fd)) {
                    return Outcome::AlreadyServed;
                }
                *error = QStringLiteral("another program listens on ") + path_;
                return Outcome::Failed;
            case OwnSocketConnection::Outcome::NotListening:
                // A socket of the user's own, in the user's private folder, left by a stand-in
                // that has gone (or gone meanwhile): replaced.
                if (::unlink(address.sun_path) != 0 && errno != ENOENT) {
                    *error = QStringLiteral("cannot replace ") + path_ + QStringLiteral(": ") +
                             systemError(errno);
                    return Outcome::Failed;
                }
                // Acts on the loop, not the switch: the first round goes on to a new bind, the
                // second ends the loop. A file already gone (ENOENT) counts as removed.
                continue;
            case OwnSocketConnection::Outcome::NotOwn:
            case OwnSocketConnection::Outcome::Failed:
                *error = there.reason;
                return Outcome::Failed;
        }
    }
    *error = QStringLiteral("cannot listen on ") + path_ + QStringLiteral(": ") +
             systemError(EADDRINUSE);
    // Reached only when both rounds found a socket that nothing listened on.
    return Outcome::Failed;
}

}  // namespace skimora::engines
