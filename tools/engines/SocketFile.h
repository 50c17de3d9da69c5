#pragma once

#include <sys/types.h>

#include <QString>
#include <functional>

struct sockaddr_un;

namespace skimora::engines {

// The Unix-domain socket the stand-in listens on, in a private folder of its user's own
// (makePrivateFolder), so that no other user can reach it. One stand-in serves a socket:
// - a socket of the user's own that nothing listens on (a stand-in's that ended without its
//   end, say) is replaced;
// - one that a stand-in of the user's own serves is left to it (AlreadyServed);
// - anything else at the path, another user's socket or program, a file, a link, is refused.
// Starts that meet at once take turns (a lock on the folder). The file is removed when this
// object goes, if it is still the one this object made.
class SocketFile {
public:
    explicit SocketFile(QString path) : path_(std::move(path)) {}
    ~SocketFile();
    SocketFile(const SocketFile&) = delete;
    SocketFile& operator=(const SocketFile&) = delete;

    enum class Outcome { Listening, AlreadyServed, Failed };
    // Binds and listens, with room for backlog connections waiting to be taken. A socket of
    // the user's own that some program serves is AlreadyServed when answersAsStandIn says
    // so of a connection to it (which it takes over), and Failed otherwise. Failed says why.
    Outcome listen(int backlog, const std::function<bool(int fd)>& answersAsStandIn,
                   QString* error);
    // The listening socket, non-blocking; -1 before listen() succeeds. Closed with this object.
    int descriptor() const { return fd_; }
    const QString& path() const { return path_; }

private:
    Outcome bindAndListen(const sockaddr_un& address, int backlog,
                          const std::function<bool(int fd)>& answersAsStandIn, QString* error);

    QString path_;
    int fd_ = -1;
    dev_t device_ = 0;  // of the socket file made, to know it again
    ino_t inode_ = 0;
};

}  // namespace skimora::engines
