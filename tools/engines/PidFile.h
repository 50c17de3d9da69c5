#pragma once

#include <QString>

namespace skimora::engines {

// A file that holds this process's id while it serves, so that whoever started it detached
// (with no parent left to wait for it) can find and end it. Removed when this object goes, if
// it still names this process: a later stand-in may have taken the file over.
class PidFile {
public:
    explicit PidFile(QString path) : path_(std::move(path)) {}
    ~PidFile();
    PidFile(const PidFile&) = delete;
    PidFile& operator=(const PidFile&) = delete;

    // Writes the id, replacing the file whole; false with the reason when it cannot.
    bool write(QString* error);

private:
    QString path_;
    bool written_ = false;
};

}  // namespace skimora::engines
