#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <functional>

class QTcpSocket;

namespace skimora::test {

// What the server sends on one connection once the request's empty line has arrived.
struct HttpTestAnswer {
    HttpTestAnswer(QList<QByteArray> parts = {}, bool hold = false, QByteArray afterRelease = {})
        : parts(std::move(parts)), hold(hold), afterRelease(std::move(afterRelease)) {}

    QList<QByteArray> parts;  // written one after another, each on its own turn of the loop
    bool hold = false;        // then keep the connection open until release(), else close
    QByteArray afterRelease;  // written by release() before it closes a held connection
};

// A loopback server that records the raw bytes of every request and answers by script.
class HttpTestServer : public QObject {
    Q_OBJECT

public:
    using Answerer = std::function<HttpTestAnswer(int connection, const QByteArray& request)>;

    explicit HttpTestServer(QObject* parent = nullptr);

    // Listens on the address (127.0.0.1 unless told) at a port the system picks.
    bool listen(const QHostAddress& address = QHostAddress(QHostAddress::LocalHost));
    quint16 port() const { return server_.serverPort(); }
    // "http://127.0.0.1:<port><path>"
    QByteArray url(const QByteArray& path) const;

    // The answer for the n-th connection; the last one serves all later connections.
    void setAnswers(const QList<HttpTestAnswer>& answers);
    void setAnswerer(Answerer answerer) { answerer_ = std::move(answerer); }

    // Everything received on each connection so far, in the order of the connections.
    const QList<QByteArray>& requests() const { return requests_; }
    // Connections the client closed while the server still held them open.
    int closedByClient() const { return closedByClient_; }
    // Sends the held connections their last part and closes them.
    void release();
    // Resets the held connections (a TCP reset, not an orderly close), as a server or a
    // proxy that fails in the middle of an answer does.
    void resetHeld();

signals:
    // A held connection has been sent all its parts.
    void holding();

private:
    void accept();
    void receive(QTcpSocket* socket, int connection);
    void writeParts(QPointer<QTcpSocket> socket, HttpTestAnswer answer, int next);

    QTcpServer server_;
    Answerer answerer_;
    QList<QByteArray> requests_;
    QList<QPointer<QTcpSocket>> held_;
    QList<QByteArray> heldRest_;
    int closedByClient_ = 0;
};

}  // namespace skimora::test
