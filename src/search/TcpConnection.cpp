/*
 * Carries one request over a non-blocking socket and hands the reply to the handlers as it
 * arrives. open() gets its addresses from a literal or from a look-up thread, and connectNext()
 * tries them until connectionReady() finds one connected; openLocal() joins there with a socket
 * already connected. From then on writePending() and readable() are driven by socket notifiers.
 * Failures pass through report(), which closes before it calls the handler. closed_ is never
 * cleared, so an object serves one connection.
 */
#include "TcpConnection.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QHostAddress>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "OwnSocket.h"

namespace skimora {

namespace {

// 65536 bytes, the most that one received call is given.
constexpr std::size_t kReadChunk = 64 * 1024;

std::string systemError(int error) {
    return std::strerror(error);
}

// The socket address of address at port; its length is 0 for an address of no IP kind.
socklen_t socketAddress(const QHostAddress& address, quint16 port, sockaddr_storage& storage) {
    std::memset(&storage, 0, sizeof storage);
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        auto* in = reinterpret_cast<sockaddr_in*>(&storage);
        in->sin_family = AF_INET;
        in->sin_port = htons(port);
        in->sin_addr.s_addr = htonl(address.toIPv4Address());
        return sizeof(sockaddr_in);
    }
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&in6->sin6_addr, &bytes, sizeof bytes);
        // A link-local address needs its interface. The scope may be an index, such as "2", or an
        // interface name; a name the system does not know gives 0, which means no scope.
        if (const QString scope = address.scopeId(); !scope.isEmpty()) {
            bool numeric = false;
            in6->sin6_scope_id = scope.toUInt(&numeric);
            if (!numeric) {
                in6->sin6_scope_id = ::if_nametoindex(scope.toLatin1().constData());
            }
        }
        return sizeof(sockaddr_in6);
    }
    return 0;
}

// What the system's look-up found for a name: its addresses in the order given, each once.
struct Found {
    // Either this has entries and error is empty, or it is empty and error says why; resolved()
    // relies on that.
    std::vector<QHostAddress> addresses;
    std::string error;
    bool notFound = false;
};

Found lookUpName(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Only the kinds of address this machine can use, where the system knows that flag.
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* list = nullptr;
    int result = ::getaddrinfo(host.c_str(), nullptr, &hints, &list);
    // A system that rejects the flag is asked again without it, so the look-up does not fail for
    // the hint alone.
    if (result == EAI_BADFLAGS) {
        hints.ai_flags = 0;
        result = ::getaddrinfo(host.c_str(), nullptr, &hints, &list);
    }
    Found found;
    if (result != 0) {
        // These results mean that the name has no address. Others, such as EAI_AGAIN from a name
        // server that does not answer, leave notFound false, and resolved() then reports Other
        // instead of HostNotFound.
        found.notFound = result == EAI_NONAME || result == EAI_FAIL || result == EAI_NODATA;
        found.error = result == EAI_SYSTEM ? systemError(errno) : ::gai_strerror(result);
        return found;
    }
    for (const addrinfo* a = list; a != nullptr; a = a->ai_next) {
        QHostAddress address;
        if (a->ai_family == AF_INET) {
            address.setAddress(
                ntohl(reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr));
        } else if (a->ai_family == AF_INET6) {
            const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ai_addr);
            address.setAddress(in6->sin6_addr.s6_addr);
            if (in6->sin6_scope_id != 0) {
                // Kept as a number in text, which socketAddress() turns back into the same index.
                address.setScopeId(QString::number(in6->sin6_scope_id));
            }
        } else {
            continue;
        }
        // One entry per kind of socket: the same address comes more than once.
        if (std::find(found.addresses.begin(), found.addresses.end(), address) ==
            found.addresses.end()) {
            found.addresses.push_back(address);
        }
    }
    ::freeaddrinfo(list);
    if (found.addresses.empty()) {
        found.error = "no address of a known kind";
    }
    return found;
}

}  // namespace

// Shared by the connection and the look-up's thread. The connection gives the look-up up by
// clearing `receiver` under the lock; the thread hands its answer over under the same lock, so
// the receiver it hands it to is alive while it does.
struct TcpConnection::Lookup {
    std::mutex mutex;
    QObject* receiver = nullptr;
};

TcpConnection::TcpConnection(Handlers handlers) : handlers_(std::move(handlers)) {}

// Closing comes before the members are destroyed, so the look-up's thread finds no receiver
// instead of a context_ that is going away.
TcpConnection::~TcpConnection() {
    close();
}

void TcpConnection::open(const std::string& host, quint16 port, std::string request) {
    port_ = port;
    pending_ = std::move(request);
    QHostAddress literal;
    // An address literal needs no look-up and therefore no thread; connecting starts at once, and
    // a failure may be reported before open() returns.
    if (literal.setAddress(QString::fromStdString(host))) {
        addresses_ = {literal};
        connectNext();
        return;
    }
    lookUp(host);
}

void TcpConnection::openLocal(const std::string& socketPath, std::string request) {
    pending_ = std::move(request);
    const OwnSocketConnection connection = connectOwnSocket(QFile::decodeName(socketPath.c_str()));
    const std::string reason = connection.reason.toStdString();
    switch (connection.outcome) {
        case OwnSocketConnection::Outcome::Connected:
            // From here dropSocket() closes the descriptor. connecting_ is still false, so
            // connectionReady() skips the check of a pending connect.
            fd_ = connection.fd;
            connectionReady();
            return;
        case OwnSocketConnection::Outcome::NotListening:
            report(Failure::Refused, reason);
            return;
        case OwnSocketConnection::Outcome::NotOwn:
            report(Failure::NotOwn, reason);
            return;
        case OwnSocketConnection::Outcome::Failed:
            report(Failure::Other, reason);
            return;
    }
}

void TcpConnection::lookUp(const std::string& host) {
    lookup_ = std::make_shared<Lookup>();
    lookup_->receiver = &context_;
    std::thread thread;
    try {
        // The thread holds its own share of the Lookup and a copy of host, so both outlast the
        // connection if need be. It only passes `this` on; the pointer is used in the queued call,
        // on the connection's thread.
        thread = std::thread([lookup = lookup_, host, this] {
            Found found = lookUpName(host);
            // Taken after the look-up, not around it, so close() never waits for a slow name
            // server, only for the short hand-over.
            const std::lock_guard<std::mutex> lock(lookup->mutex);
            if (lookup->receiver == nullptr) {
                return;  // given up: the connection may be gone
            }
            // Queued onto the connection's thread; dropped if the receiver ends before it runs.
            QMetaObject::invokeMethod(
                lookup->receiver,
                [this, found = std::move(found)] {
                    lookup_.reset();
                    resolved(found.addresses, found.error, found.notFound);
                },
                Qt::QueuedConnection);
        });
    } catch (const std::system_error& e) {
        lookup_.reset();
        report(Failure::Other, std::string("cannot start the name look-up: ") + e.what());
        return;
    }
    thread.detach();
}

void TcpConnection::resolved(const std::vector<QHostAddress>& addresses, const std::string& error,
                             bool notFound) {
    // close() may have run after the answer was queued but before it was delivered.
    if (closed_) {
        return;
    }
    if (addresses.empty()) {
        report(notFound || error.empty() ? Failure::HostNotFound : Failure::Other, error);
        return;
    }
    addresses_ = addresses;
    connectNext();
}

// Not called from a notifier's own handler: it replaces the notifiers.
void TcpConnection::connectNext() {
    if (closed_) {
        return;
    }
    dropSocket();
    readNotifier_.reset();
    writeNotifier_.reset();
    // nextAddress_ keeps its place between calls, so a later call goes on with the next address
    // and none is tried twice.
    while (nextAddress_ < addresses_.size()) {
        sockaddr_storage storage;
        const socklen_t length = socketAddress(addresses_[nextAddress_++], port_, storage);
        if (length == 0) {
            continue;
        }
        const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            lastConnectError_ = errno;
            continue;
        }
        fd_ = fd;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&storage), length) == 0) {
            connectionReady();
            return;
        }
        if (errno == EINPROGRESS) {
            connecting_ = true;
            writeNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
            // One notifier serves two purposes: its first signal means that the connect has ended,
            // and later ones that there is room to send more.
            QObject::connect(writeNotifier_.get(), &QSocketNotifier::activated, &context_,
                             [this] { connecting_ ? connectionReady() : writePending(); });
            return;
        }
        lastConnectError_ = errno;
        dropSocket();
    }
    // The last error decides what is reported: if the first address refuses and the second is
    // unreachable, the result is Other, not Refused. With no error recorded, because no address
    // could be used, it is EHOSTUNREACH.
    const int error = lastConnectError_ != 0 ? lastConnectError_ : EHOSTUNREACH;
    report(error == ECONNREFUSED ? Failure::Refused : Failure::Other, systemError(error));
}

void TcpConnection::connectionReady() {
    if (connecting_) {
        int error = 0;
        socklen_t size = sizeof error;
        // The socket turns writable when a connect fails as well as when it succeeds; SO_ERROR
        // tells which, with 0 for success.
        if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0) {
            error = errno;
        }
        if (error != 0) {
            // Try the next address, from the event loop: this runs in the notifier's handler.
            connecting_ = false;
            lastConnectError_ = error;
            dropSocket();
            QMetaObject::invokeMethod(
                &context_, [this] { connectNext(); }, Qt::QueuedConnection);
            return;
        }
        connecting_ = false;
    }
    // Set up before sending, because writePending() may report a failure and close the socket,
    // leaving no descriptor to watch.
    readNotifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(readNotifier_.get(), &QSocketNotifier::activated, &context_,
                     [this] { readable(); });
    writePending();
}

void TcpConnection::writePending() {
    while (!pending_.empty()) {
        // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE,
        // which would end the program by default.
        const ssize_t sent = ::send(fd_, pending_.data(), pending_.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            // The kernel may take only a part: of 1000 bytes with 600 taken, the last 400 stay and
            // are tried at once.
            pending_.erase(0, static_cast<std::size_t>(sent));
            continue;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A connect that had to wait has left its notifier here for reuse; one that succeeded
            // at once, or a local socket, has none yet.
            if (!writeNotifier_) {
                writeNotifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Write);
                QObject::connect(writeNotifier_.get(), &QSocketNotifier::activated, &context_,
                                 [this] { writePending(); });
            }
            writeNotifier_->setEnabled(true);
            return;
        }
        if (errno != EPIPE && errno != ECONNRESET) {
            report(Failure::Other, systemError(errno));
            return;
        }
        // The peer has stopped listening. What it sent before is still read; the read ends
        // the connection and tells how.
        resetSeen_ = resetSeen_ || errno == ECONNRESET;
        pending_.clear();
    }
    if (writeNotifier_) {
        // A socket with room in its send buffer stays writable, so a notifier left on would fire
        // again and again with nothing to send.
        writeNotifier_->setEnabled(false);
    }
}

void TcpConnection::readable() {
    if (buffer_.empty()) {
        buffer_.resize(kReadChunk);
    }
    // A handler may call close() from received; the loop then must not read from the dropped
    // descriptor.
    while (!closed_) {
        const ssize_t got = ::recv(fd_, buffer_.data(), buffer_.size(), 0);
        if (got > 0) {
            handlers_.received(std::string_view(buffer_.data(), static_cast<std::size_t>(got)));
            // With a buffer of 65536 bytes, a read of 200 ends the loop, while a full 65536 may
            // have left more behind and is followed by another read.
            if (static_cast<std::size_t>(got) < buffer_.size()) {
                return;  // drained, most likely: the notifier calls again if not
            }
            continue;
        }
        if (got == 0) {
            // The failed send has already used up the socket's reset error, so this end would
            // otherwise pass for an orderly close and a cut-off page for a whole one.
            if (resetSeen_) {
                report(Failure::Reset, systemError(ECONNRESET));
                return;
            }
            close();
            handlers_.closed();
            return;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return;
        }
        report(errno == ECONNRESET ? Failure::Reset : Failure::Other, systemError(errno));
        return;
    }
}

void TcpConnection::report(Failure failure, const std::string& detail) {
    if (closed_) {
        return;
    }
    // Closed before the handler runs, so the socket is gone by then and a later failure finds
    // closed_ set and is not reported.
    close();
    handlers_.failed(failure, detail);
}

void TcpConnection::close() {
    if (lookup_) {
        // If the thread is just handing over its answer, this waits until it is queued; resolved()
        // then drops it.
        const std::lock_guard<std::mutex> lock(lookup_->mutex);
        lookup_->receiver = nullptr;
    }
    lookup_.reset();
    closed_ = true;
    dropSocket();
}

// Leaves the notifier objects in place: this may run inside one of their handlers.
void TcpConnection::dropSocket() {
    // The notifiers are switched off before the descriptor is closed, since the system may give
    // the same number to the next file or socket opened.
    if (readNotifier_) {
        readNotifier_->setEnabled(false);
    }
    if (writeNotifier_) {
        writeNotifier_->setEnabled(false);
    }
    if (fd_ >= 0) {
        ::close(fd_);
        // Marks the descriptor as given up, so a repeated call, as from close() after a failed
        // connect, does not close a number that now belongs to something else.
        fd_ = -1;
    }
}

}  // namespace skimora
