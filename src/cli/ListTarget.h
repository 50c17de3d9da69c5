#pragma once

#include <QString>
#include <stdexcept>

#include "ResultGrid.h"

namespace skimora::cli {

// Why the list cannot be written where -o asks, in words for the user.
class ListTargetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where -o writes the result list, looked at before the search: a target that cannot take
// the list is refused before the first request, not after the whole search.
//
// A plain file, or a name not yet taken in a folder that can be written, is saved as the
// window's Save As saves (writeResultList). Standard output or error named by a path
// (/dev/stdout), a pipe and a character device (/dev/null) are opened at once, as a shell's
// redirection opens them (a pipe waits for its reader), and written into: never replaced by a
// file of their name. A folder, a socket and a block device are refused.
class ListTarget {
public:
    // Throws ListTargetError.
    explicit ListTarget(const QString& path);
    ~ListTarget();
    ListTarget(const ListTarget&) = delete;
    ListTarget& operator=(const ListTarget&) = delete;

    // Throws ListTargetError, or writeResultList's failure for a plain file.
    void write(const ResultGrid& grid);

private:
    QString path_;
    int fd_ = -1;  // the opened target that is written into
};

}  // namespace skimora::cli
