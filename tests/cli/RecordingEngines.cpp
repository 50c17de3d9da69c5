/*
 * Gathers each connection's bytes until the header's empty line, records the request, then sends
 * the callback's answer and closes. A held answer leaves its socket open and its remainder stored
 * until release().
 */
#include "RecordingEngines.h"

namespace skimora::test {

RecordingEngines::RecordingEngines(Answers answers, QObject* parent)
    : QObject(parent), answers_(std::move(answers)) {
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            s->setProperty("pending", QByteArray());
            connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
}

bool RecordingEngines::listen(const QHostAddress& address) {
    return server_.listen(address, 0);
}

void RecordingEngines::holdAnswer(int number, qsizetype bytes) {
    holdNumber_ = number;
    holdBytes_ = bytes;
}

void RecordingEngines::release() {
    // Null when nothing is held or the client's disconnection has already deleted the socket.
    if (held_) {
        held_->write(heldRest_);
        held_->disconnectFromHost();
    }
    held_.clear();
    heldRest_.clear();
}

void RecordingEngines::read(QTcpSocket* socket) {
    QByteArray pending = socket->property("pending").toByteArray() + socket->readAll();
    const qsizetype end = pending.indexOf("\r\n\r\n");
    if (end < 0) {
        socket->setProperty("pending", pending);
        return;
    }
    const QByteArray request = pending.left(end + 4);
    socket->setProperty("pending", QByteArray());
    // One request per connection: bytes arriving after this head are not parsed as another.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    // Taken before the append, so the first request is 0, and again 0 after clear().
    const int number = int(requests_.size());
    requests_ << request;

    const QByteArray answer = answers_(request, number);
    if (number == holdNumber_) {
        // A negative count means half, rounded down: of 101 bytes, 50 go now and 51 wait.
        const qsizetype sent = holdBytes_ < 0 ? answer.size() / 2 : holdBytes_;
        socket->write(answer.left(sent));
        socket->flush();
        held_ = socket;
        heldRest_ = answer.mid(sent);
        return;
    }
    socket->write(answer);
    socket->disconnectFromHost();
}

}  // namespace skimora::test
