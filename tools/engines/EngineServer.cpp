#include "EngineServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>
#include <cerrno>

#include "HttpRequest.h"
#include "OwnSocket.h"
#include "Responder.h"
#include "UpstreamSearch.h"

namespace skimora::engines {

namespace {

// Bytes the socket buffers from the network ahead of reading.
constexpr qint64 kReadBuffer = 64 * 1024;

// One exchange: read the head, write the answer (at once, or once the upstream has answered),
// close.
class Exchange : public QObject {
public:
    Exchange(QTcpSocket* socket, const Corpus& corpus, UpstreamSearch* upstream, int seconds,
             QObject* parent)
        : QObject(parent),
          socket_(socket),
          corpus_(corpus),
          upstream_(upstream),
          seconds_(seconds) {
        socket_->setParent(this);
        socket_->setReadBufferSize(kReadBuffer);
        connect(socket_, &QTcpSocket::readyRead, this, &Exchange::read);
        connect(socket_, &QTcpSocket::bytesWritten, this, &Exchange::closeWhenSent);
        connect(socket_, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        connect(socket_, &QTcpSocket::errorOccurred, this, [this] {
            if (socket_->state() != QAbstractSocket::ConnectedState) {
                deleteLater();
            }
        });
        deadline_.setSingleShot(true);
        connect(&deadline_, &QTimer::timeout, this, &Exchange::expire);
        deadline_.start(seconds_ * 1000);
        read();
    }

private:
    void read() {
        if (answered_ || waiting_) {
            socket_->readAll();  // whatever follows the head is not wanted
            return;
        }
        // Never hold more than one byte beyond the longest head allowed.
        const qint64 room = static_cast<qint64>(kMaxRequestHead) + 1 - received_.size();
        received_.append(socket_->read(room));
        const std::string_view bytes(received_.constData(),
                                     static_cast<std::size_t>(received_.size()));
        if (const auto length = requestHeadLength(bytes); length && *length <= kMaxRequestHead) {
            ask(bytes.substr(0, *length));
        } else if (received_.size() > static_cast<qint64>(kMaxRequestHead)) {
            respond(errorAnswer(400, "Bad Request", "The request head is longer than 16 KiB."));
        }
    }

    void ask(std::string_view head) {
        const auto answerLater = [this](const std::string& answer) { respond(answer); };
        waiting_ = upstream_ && upstream_->answerLater(head, this, answerLater);
        if (!waiting_) {
            respond(answerRequest(corpus_, head));
        }
    }

    void expire() {
        if (answered_) {
            socket_->abort();
            deleteLater();
            return;
        }
        if (waiting_) {
            respond(upstreamFailureAnswer(
                "no answer from the search service within " + std::to_string(seconds_) + " seconds",
                true));
            deadline_.start(seconds_ * 1000);
            return;
        }
        respond(errorAnswer(
            408, "Request Timeout",
            "The request did not arrive within " + std::to_string(seconds_) + " seconds."));
        // The answer gets its own time to leave; then the connection is dropped.
        deadline_.start(seconds_ * 1000);
    }

    void respond(const std::string& answer) {
        if (answered_) {
            return;
        }
        answered_ = true;
        received_.clear();
        socket_->write(answer.data(), static_cast<qint64>(answer.size()));
        closeWhenSent();
    }

    void closeWhenSent() {
        if (!answered_ || closing_ || socket_->bytesToWrite() > 0) {
            return;
        }
        closing_ = true;
#ifdef Q_OS_UNIX
        // Only our sending side ends: the client reads the whole answer up to the end of the
        // stream, and whatever it still sends is read and dropped until it closes. Closing at
        // once with unread bytes would reset the connection and could lose the answer.
        ::shutdown(static_cast<int>(socket_->socketDescriptor()), SHUT_WR);
#else
        socket_->disconnectFromHost();
#endif
    }

    QTcpSocket* socket_;
    const Corpus& corpus_;
    UpstreamSearch* upstream_;
    int seconds_;
    QByteArray received_;
    QTimer deadline_;
    bool waiting_ = false;  // for the upstream's answer
    bool answered_ = false;
    bool closing_ = false;
};

}  // namespace

EngineServer::EngineServer(const Corpus& corpus, int connectionSeconds, QObject* parent)
    : QObject(parent), corpus_(corpus), connectionSeconds_(connectionSeconds) {
    server_.setMaxPendingConnections(kMaxConnections);
    connect(&server_, &QTcpServer::newConnection, this, &EngineServer::acceptConnections);
    idleTimer_.setSingleShot(true);
    connect(&idleTimer_, &QTimer::timeout, this, &EngineServer::idleTimeUp);
    acceptPause_.setSingleShot(true);
    connect(&acceptPause_, &QTimer::timeout, this, [this] {
        if (socketNotifier_) {
            socketNotifier_->setEnabled(true);
        }
    });
}

EngineServer::~EngineServer() = default;

void EngineServer::setIdleLimit(int ms) {
    idleTimer_.setInterval(ms);
    if (ms <= 0) {
        idleTimer_.stop();
    } else if (open_ == 0) {
        idleTimer_.start();
    }
}

void EngineServer::connectionEnded() {
    --open_;
    if (open_ == 0 && idleTimer_.interval() > 0) {
        idleTimer_.start();  // the idle time counts from the last connection's end
    }
}

void EngineServer::idleTimeUp() {
    // A connection still open keeps the server busy however long it lasts (each has its
    // deadline); the time starts again when the last one ends.
    if (open_ == 0) {
        emit idle();
    }
}

bool EngineServer::listen(quint16 port) {
    return server_.listen(QHostAddress::LocalHost, port);
}

void EngineServer::listenOnSocket(int descriptor) {
    socketFd_ = descriptor;
    socketNotifier_ = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
    connect(socketNotifier_.get(), &QSocketNotifier::activated, this,
            &EngineServer::acceptSocketConnections);
}

void EngineServer::acceptConnections() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        takeConnection(socket);
    }
}

void EngineServer::acceptSocketConnections() {
    for (;;) {
        const int fd = ::accept4(socketFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // The connection waits in the queue until a descriptor is free again.
                socketNotifier_->setEnabled(false);
                acceptPause_.start(100);
            }
            return;
        }
        // Another user's program is not served, nor told anything: not a byte goes back.
        const std::optional<uid_t> peer = peerUid(fd);
        if (!peer || *peer != ::geteuid()) {
            ::close(fd);
            continue;
        }
        // Qt's own local sockets are this: a QTcpSocket over the Unix-domain descriptor.
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(fd)) {
            ::close(fd);
            delete socket;
            continue;
        }
        takeConnection(socket);
    }
}

void EngineServer::takeConnection(QTcpSocket* socket) {
    if (open_ >= kMaxConnections) {
        const std::string busy =
            errorAnswer(503, "Service Unavailable", "Too many connections at once.");
        socket->write(busy.data(), static_cast<qint64>(busy.size()));
        socket->disconnectFromHost();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(connectionSeconds_ * 1000, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        return;
    }
    ++open_;
    idleTimer_.stop();
    auto* exchange = new Exchange(socket, corpus_, upstream_, connectionSeconds_, this);
    connect(exchange, &QObject::destroyed, this, &EngineServer::connectionEnded);
}

}  // namespace skimora::engines
