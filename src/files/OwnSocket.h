#pragma once

#include <sys/types.h>

#include <QString>
#include <cstddef>
#include <optional>

struct sockaddr_un;

namespace skimora {

// The longest path a Unix-domain socket's address holds: its 108 bytes less the closing zero.
inline constexpr std::size_t kMaxSocketPathBytes = 107;

// The address of a Unix-domain socket at path; false with the reason when the path is empty or
// longer than kMaxSocketPathBytes, which the system would cut short or refuse.
bool socketAddress(const QString& path, sockaddr_un& address, QString* refusal);

// The effective user id of the process at the other end of a connected Unix-domain socket, as
// the kernel recorded it when the connection was made (SO_PEERCRED); none if it does not say.
std::optional<uid_t> peerUid(int fd);

// A connection to a Unix-domain socket of the effective user's own.
struct OwnSocketConnection {
    enum class Outcome {
        Connected,     // fd is the connection, non-blocking and closed on exec: the caller's
        NotListening,  // no socket there, or a socket that nothing listens on
        NotOwn,        // the socket file or the program listening on it is another user's
        Failed,        // anything else: not a socket, a path too long, its queue full, ...
    };
    Outcome outcome = Outcome::Failed;
    int fd = -1;
    QString reason;  // a plain reason naming the path (and the other user) unless Connected
};

// Connects to the socket at path, and keeps the connection only when both the socket file
// (not followed if it is a link) and the program listening on it (the kernel's word) are the
// effective user's; not a byte is sent or read. Never waits: a listener's queue that is full
// fails the connection at once.
OwnSocketConnection connectOwnSocket(const QString& path);

}  // namespace skimora
