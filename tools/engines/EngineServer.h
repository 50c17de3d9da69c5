#pragma once

#include <QObject>
#include <QTcpServer>
#include <QTimer>

#include "Corpus.h"

namespace skimora::engines {

// Answers as every engine on one loopback port, one request per connection, on the
// thread's event loop. Every connection has bounded input and a deadline, so no client can
// hold it up or make it grow.
class EngineServer : public QObject {
    Q_OBJECT

public:
    // Seconds a connection may wait for its request before it is answered and closed.
    static constexpr int kConnectionSeconds = 30;
    // Connections served at once; more are closed at once with an answer saying so.
    static constexpr int kMaxConnections = 64;

    explicit EngineServer(const Corpus& corpus, int connectionSeconds = kConnectionSeconds,
                          QObject* parent = nullptr);

    // Listens on 127.0.0.1 at the port, 0 for any free one.
    bool listen(quint16 port);
    quint16 port() const { return server_.serverPort(); }
    QString errorString() const { return server_.errorString(); }
    // Why listen() failed.
    QAbstractSocket::SocketError serverError() const { return server_.serverError(); }

    // Emits idle() once no connection has been open for this long; 0 (the default) never.
    void setIdleLimit(int ms);

signals:
    void idle();

private:
    void acceptConnections();
    void connectionEnded();
    void idleTimeUp();

    const Corpus& corpus_;
    int connectionSeconds_;
    QTcpServer server_;
    QTimer idleTimer_;
    int open_ = 0;
};

}  // namespace skimora::engines
