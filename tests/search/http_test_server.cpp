/*
 * Serves canned HTTP answers to a client over local TCP, driven by Qt's event loop. Connections
 * are numbered as they are accepted, and that number picks both the request buffer and the answer.
 * An answer goes out part by part once the request's headers are complete, after which the socket
 * is either disconnected or held. Held sockets wait until release() sends their remaining bytes or
 * resetHeld() cuts them off.
 */
#include "http_test_server.h"

#include <sys/socket.h>

#include <QTcpSocket>
#include <QTimer>

namespace skimora::test {

HttpTestServer::HttpTestServer(QObject* parent) : QObject(parent) {
    connect(&server_, &QTcpServer::newConnection, this, &HttpTestServer::accept);
    setAnswers({HttpTestAnswer{{"HTTP/1.0 200 OK\r\n\r\n"}}});
}

bool HttpTestServer::listen(const QHostAddress& address) {
    return server_.listen(address, 0);
}

QByteArray HttpTestServer::url(const QByteArray& path) const {
    return "http://127.0.0.1:" + QByteArray::number(port()) + path;
}

void HttpTestServer::setAnswers(const QList<HttpTestAnswer>& answers) {
    answerer_ = [answers](int connection, const QByteArray&) {
        // The last answer repeats: with two answers, connections 0 and 1 get their own and
        // connection 5 gets the second. The list must not be empty, as last() is evaluated on
        // every call.
        return answers.value(connection, answers.last());
    };
}

void HttpTestServer::release() {
    for (qsizetype i = 0; i < held_.size(); ++i) {
        if (QTcpSocket* socket = held_[i]) {
            socket->write(heldRest_[i]);
            socket->disconnectFromHost();
        }
    }
    held_.clear();
    heldRest_.clear();
}

void HttpTestServer::resetHeld() {
    // No longer held: their end is not the client's doing.
    const QList<QPointer<QTcpSocket>> sockets = held_;
    // abort() emits disconnected synchronously, so the lists must be empty before the loop or the
    // handler would count these sockets in closedByClient_.
    held_.clear();
    heldRest_.clear();
    for (const QPointer<QTcpSocket>& socket : sockets) {
        if (socket) {
            // Lingering for no time makes the close send a reset.
            const linger now{1, 0};
            ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now,
                         sizeof now);
            socket->abort();
        }
    }
}

void HttpTestServer::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        const int connection = static_cast<int>(requests_.size());
        requests_.append(QByteArray());
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this,
                [this, socket, connection] { receive(socket, connection); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (held_.contains(socket)) {
                ++closedByClient_;
                const qsizetype i = held_.indexOf(socket);
                held_.removeAt(i);
                heldRest_.removeAt(i);
            }
            socket->deleteLater();
        });
    }
}

void HttpTestServer::receive(QTcpSocket* socket, int connection) {
    QByteArray& request = requests_[connection];
    // The blank line may arrive split over two reads, so the search covers the whole buffer. Bytes
    // after it are still recorded but trigger no second answer.
    const bool wasComplete = request.contains("\r\n\r\n");
    request += socket->readAll();
    if (!wasComplete && request.contains("\r\n\r\n")) {
        writeParts(socket, answerer_(connection, request), 0);
    }
}

void HttpTestServer::writeParts(QPointer<QTcpSocket> socket, HttpTestAnswer answer, int next) {
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
        return;
    }
    if (next < answer.parts.size()) {
        socket->write(answer.parts[next]);
        socket->flush();
        // Each part gets its own event loop turn; the socket may close or be deleted in between,
        // hence the QPointer and the state check above.
        QTimer::singleShot(0, this,
                           [this, socket, answer, next] { writeParts(socket, answer, next + 1); });
        return;
    }
    if (answer.hold) {
        // Index i in held_ and heldRest_ must describe the same socket. Both are filled before
        // holding() is emitted, so a directly connected slot already finds the socket held.
        held_.append(socket);
        heldRest_.append(answer.afterRelease);
        emit holding();
    } else {
        socket->disconnectFromHost();
    }
}

}  // namespace skimora::test
