/*
 * Connects to a Unix-domain socket and keeps the connection when the file and the program behind
 * it both belong to the effective user. connectOwnSocket builds the address, examines the file,
 * connects, then asks the kernel who is at the other end; the first step that fails ends the
 * attempt with an outcome and a reason. The owner test before the connect spares a foreign socket
 * the connection, while the test after it decides. From the connect on, a failure closes the
 * descriptor here; success passes it to the caller.
 */
#include "OwnSocket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

#include "PrivateFolder.h"

namespace skimora {

namespace {

// 107 path bytes and the closing zero make 108; a platform with another size fails to build.
static_assert(sizeof(sockaddr_un::sun_path) == kMaxSocketPathBytes + 1);

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

OwnSocketConnection refused(OwnSocketConnection::Outcome outcome, const QString& reason) {
    OwnSocketConnection connection;
    connection.outcome = outcome;
    connection.reason = reason;
    return connection;
}

}  // namespace

// On refusal the address stays untouched; `refusal` must point to a string, as it is written
// without a test.
bool socketAddress(const QString& path, sockaddr_un& address, QString* refusal) {
    const QByteArray bytes = QFile::encodeName(path);
    if (bytes.isEmpty()) {
        *refusal = QStringLiteral("no socket path is given");
        return false;
    }
    // Encoded bytes count, not characters: in UTF-8, 60 two-byte letters make 120 bytes and are
    // refused.
    if (static_cast<std::size_t>(bytes.size()) > kMaxSocketPathBytes) {
        *refusal = QStringLiteral(
                       "the socket path %1 is %2 bytes long; a socket's address holds "
                       "at most %3")
                       .arg(path)
                       .arg(bytes.size())
                       .arg(kMaxSocketPathBytes);
        return false;
    }
    // The zeroes also end the path, since the copy below brings no closing zero and lstat later
    // reads sun_path as a C string.
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

std::optional<uid_t> peerUid(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials) {
        return std::nullopt;
    }
    return credentials.uid;
}

OwnSocketConnection connectOwnSocket(const QString& path) {
    using Outcome = OwnSocketConnection::Outcome;
    sockaddr_un address{};
    QString refusal;
    if (!socketAddress(path, address, &refusal)) {
        return refused(Outcome::Failed, refusal);
    }
    struct stat status {};
    if (::lstat(address.sun_path, &status) != 0) {
        // Kept at once, because building the message may change errno.
        const int error = errno;
        return error == ENOENT
                   ? refused(Outcome::NotListening, QStringLiteral("no socket at ") + path)
                   : refused(Outcome::Failed,
                             path + QStringLiteral(" cannot be examined: ") + systemError(error));
    }
    if (!S_ISSOCK(status.st_mode)) {
        return refused(Outcome::Failed, path + QStringLiteral(" is not a socket"));
    }
    if (status.st_uid != ::geteuid()) {
        return refused(Outcome::NotOwn, QStringLiteral("the socket %1 belongs to user %2: nothing "
                                                       "was sent to it")
                                            .arg(path, userName(status.st_uid)));
    }
    // Being non-blocking, the connect reports a full queue as EAGAIN instead of waiting.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return refused(Outcome::Failed, QStringLiteral("no socket for ") + path +
                                            QStringLiteral(": ") + systemError(errno));
    }
    int result = 0;
    do {
        result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(fd);
        // ENOENT here means the file went away after lstat saw it.
        if (error == ECONNREFUSED || error == ENOENT) {
            return refused(Outcome::NotListening, QStringLiteral("nothing listens at ") + path);
        }
        if (error == EAGAIN) {
            return refused(Outcome::Failed,
                           path + QStringLiteral(" takes no more connections now"));
        }
        return refused(Outcome::Failed, QStringLiteral("cannot connect to ") + path +
                                            QStringLiteral(": ") + systemError(error));
    }
    // The file may have been swapped since it was looked at; the kernel's word on the program
    // at the other end is what counts.
    const std::optional<uid_t> peer = peerUid(fd);
    // No answer from the kernel counts as another user.
    if (!peer || *peer != ::geteuid()) {
        ::close(fd);
        return refused(Outcome::NotOwn,
                       QStringLiteral("the socket %1 is served by a program of user %2: nothing "
                                      "was sent to it")
                           .arg(path, peer ? userName(*peer) : QStringLiteral("unknown")));
    }
    OwnSocketConnection connection;
    connection.outcome = Outcome::Connected;
    connection.fd = fd;
    return connection;
}

}  // namespace skimora
