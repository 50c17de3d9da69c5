#pragma once

// A loopback HTTP/1.0 server that keeps every request's bytes as they came and answers each
// from a function of the request. One answer can be held back halfway, as a slow engine
// would send it.

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

namespace skimora::test {

class RecordingEngines : public QObject {
    Q_OBJECT
public:
    // The whole answer, status line first, to a request's head; `number` counts from 0.
    using Answers = std::function<QByteArray(const QByteArray& head, int number)>;

    explicit RecordingEngines(Answers answers, QObject* parent = nullptr);
    // On the address (127.0.0.1 unless told), a free port.
    bool listen(const QHostAddress& address = QHostAddress(QHostAddress::LocalHost));
    quint16 port() const { return server_.serverPort(); }

    // Every request, from its first byte to the empty line that ends its header.
    const QList<QByteArray>& requests() const { return requests_; }
    void clear() { requests_.clear(); }

    // The answer to request `number` stops after its first `bytes` (by default half of it)
    // until release().
    void holdAnswer(int number, qsizetype bytes = -1);
    // Sends the rest of the held answer and ends it.
    void release();
    bool holding() const { return !held_.isNull(); }

private:
    void read(QTcpSocket* socket);

    QTcpServer server_;
    Answers answers_;
    QList<QByteArray> requests_;
    int holdNumber_ = -1;
    qsizetype holdBytes_ = 0;
    QPointer<QTcpSocket> held_;
    QByteArray heldRest_;
};

}  // namespace skimora::test
