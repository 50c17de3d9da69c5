#pragma once

#include <sys/types.h>

#include <QString>

namespace skimora::engines {

// A file that holds this process's id while it serves, so that whoever started it detached
// (with no parent left to wait for it) can find and end it. It lies in a private folder of the
// user's own, and is written without following a link: a new file opened with O_NOFOLLOW and
// O_EXCL beside it, renamed over the name. Removed when this object goes, if it still holds
// this process's id: a later stand-in may have taken the name over.
class PidFile {
public:
    explicit PidFile(QString path) : path_(std::move(path)) {}
    ~PidFile();
    PidFile(const PidFile&) = delete;
    PidFile& operator=(const PidFile&) = delete;

    // Writes the id, its folder made private first (makePrivateFolder) or refused when it is
    // not; false with the reason when it cannot.
    bool write(QString* error);

private:
    QString path_;
    bool written_ = false;
};

}  // namespace skimora::engines
