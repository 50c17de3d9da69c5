#pragma once

#include <QObject>
#include <QTcpServer>
#include <QTimer>
#include <memory>

#include "Corpus.h"

class QSocketNotifier;
class QTcpSocket;

namespace skimora::engines {

class UpstreamSearch;

// Answers as every engine on one loopback port or one Unix-domain socket, one request per
// connection, on the thread's event loop. Every connection has bounded input and a deadline,
// so no client can hold it up or make it grow. On a socket it serves only programs of its own
// user: those limits hold against them alone. On a port it serves any local program (for
// tests and runs by hand).
class EngineServer : public QObject {
    Q_OBJECT

public:
    // Seconds a connection may wait for its request before it is answered and closed.
    static constexpr int kConnectionSeconds = 30;
    // Connections served at once; more are closed at once with an answer saying so.
    static constexpr int kMaxConnections = 64;

    explicit EngineServer(const Corpus& corpus, int connectionSeconds = kConnectionSeconds,
                          QObject* parent = nullptr);
    ~EngineServer() override;

    // Listens on 127.0.0.1 at the port, 0 for any free one.
    bool listen(quint16 port);
    // Serves a listening Unix-domain socket (a SocketFile's), which stays its owner's. Each
    // connection is first asked for the user of the program that made it (the kernel's word):
    // one of another user than this process's effective one is closed unanswered and
    // uncounted.
    void listenOnSocket(int descriptor);
    quint16 port() const { return server_.serverPort(); }
    QString errorString() const { return server_.errorString(); }
    // Why listen() failed.
    QAbstractSocket::SocketError serverError() const { return server_.serverError(); }

    // Emits idle() once no connection has been open for this long; 0 (the default) never.
    void setIdleLimit(int ms);

    // Answers the slots it maps from the user's own search service; the rest, and every
    // request with none set, from the corpus.
    void setUpstream(UpstreamSearch* upstream) { upstream_ = upstream; }

signals:
    void idle();

private:
    void acceptConnections();
    void acceptSocketConnections();
    void takeConnection(QTcpSocket* socket);
    void connectionEnded();
    void idleTimeUp();

    const Corpus& corpus_;
    UpstreamSearch* upstream_ = nullptr;
    int connectionSeconds_;
    QTcpServer server_;
    int socketFd_ = -1;
    std::unique_ptr<QSocketNotifier> socketNotifier_;
    QTimer acceptPause_;  // while the process has no descriptor left for a connection
    QTimer idleTimer_;
    int open_ = 0;
};

}  // namespace skimora::engines
