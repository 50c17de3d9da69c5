#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

#include "ResultGrid.h"

namespace skimora::cli {

// Why the list cannot be written where -o asks, in words for the user.
class ListTargetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Ctrl-C ended the wait for -o's target: nothing was written.
class ListTargetInterrupted {};

// Where -o writes the result list, looked at before the search: a target that cannot take
// the list is refused before the first request, not after the whole search.
//
// A plain file, or a name not yet taken in a folder that can be written, is saved as the
// window's Save As saves (writeResultList), and the check tries what that save will do
// (checkSaveTarget), so that it fails with the save's own message. Standard output or error
// named by a path (/dev/stdout), a pipe and a character device (/dev/null) are opened at
// once, as a shell's redirection opens them, and written into: never replaced by a file of
// their name. A pipe without a reader is waited for, as the shell waits, until one comes or
// Ctrl-C ends the wait. A folder, a socket and a block device are refused.
class ListTarget {
public:
    // `waitBegins` is called once when the wait for a pipe's reader begins. Throws
    // ListTargetError, or ListTargetInterrupted when Ctrl-C ended that wait.
    explicit ListTarget(const QString& path, const std::function<void()>& waitBegins = {});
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
