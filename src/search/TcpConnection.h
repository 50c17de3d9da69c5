#pragma once

#include <QObject>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QHostAddress;
class QSocketNotifier;

namespace skimora {

// One outgoing TCP connection on the calling thread's event loop, never through a proxy of
// the platform. Unlike QTcpSocket it tells a connection reset apart from an orderly close:
// a page cut off by a reset must not pass for a whole one. It also keeps to the few system
// calls one request needs. The same connection can instead be made to a Unix-domain socket of
// the user's own (openLocal), as the user's engine stand-in is reached.
//
// The handlers run from the event loop, or from inside open() when the connection fails at
// once. A handler may call close(); after close() no handler runs again.
//
// A name is looked up on a thread of its own that nothing waits for: the system's look-up
// cannot be cut short, and one that never answers must not hold the program at its end, as
// the platform's look-ups (whose threads are waited for when the program ends) would.
class TcpConnection {
public:
    // NotOwn: the socket openLocal was given, or the program listening on it, is another
    // user's; nothing was sent.
    enum class Failure { HostNotFound, Refused, Reset, NotOwn, Other };
    struct Handlers {
        std::function<void(std::string_view bytes)> received;
        std::function<void()> closed;  // the peer ended the connection in order
        std::function<void(Failure failure, const std::string& detail)> failed;
    };

    explicit TcpConnection(Handlers handlers);
    ~TcpConnection();
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    // Resolves host (a name or an address literal without brackets), connects to its
    // addresses in turn, and sends request once connected. The addresses are tried in the
    // order the system's look-up gives them.
    void open(const std::string& host, quint16 port, std::string request);
    // Connects to the Unix-domain socket at socketPath instead, and sends request once the
    // kernel says that the socket's listener is a program of the effective user's
    // (connectOwnSocket); Refused when nothing listens there.
    void openLocal(const std::string& socketPath, std::string request);
    // Ends the connection at once, without reading what is still on its way. A look-up under
    // way is given up: its answer, whenever it comes, is dropped.
    void close();

private:
    struct Lookup;
    void lookUp(const std::string& host);
    void resolved(const std::vector<QHostAddress>& addresses, const std::string& error,
                  bool notFound);
    void connectNext();
    void connectionReady();
    void writePending();
    void readable();
    void report(Failure failure, const std::string& detail);
    void dropSocket();

    Handlers handlers_;
    QObject context_;  // ends queued calls, and the look-up's answer, with the connection
    quint16 port_ = 0;
    std::vector<QHostAddress> addresses_;
    std::size_t nextAddress_ = 0;
    int lastConnectError_ = 0;
    std::shared_ptr<Lookup> lookup_;  // shared with the look-up's thread while it runs
    int fd_ = -1;
    bool connecting_ = false;
    bool resetSeen_ = false;  // a send met the reset; the read then only sees the end
    bool closed_ = false;
    std::unique_ptr<QSocketNotifier> readNotifier_;
    std::unique_ptr<QSocketNotifier> writeNotifier_;
    std::string pending_;  // still to send
    std::vector<char> buffer_;
};

}  // namespace skimora
