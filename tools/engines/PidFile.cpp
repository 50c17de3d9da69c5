/*
 * Leaves the process id in a file and takes it away on destruction. Only a successful write() arms
 * the removal, and the destructor compares the content first, so a file that another process has
 * rewritten stays.
 */
#include "PidFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace skimora::engines {

namespace {

QByteArray ownId() {
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n';
}

}  // namespace

bool PidFile::write(QString* error) {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    // The id goes to a temporary file that replaces path_ only at commit(), so no reader meets a
    // half-written id.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(ownId()) < 0 || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    written_ = true;
    return true;
}

PidFile::~PidFile() {
    if (!written_) {
        return;
    }
    QFile file(path_);
    if (file.open(QIODevice::ReadOnly) && file.read(64) == ownId()) {
        file.close();
        file.remove();
    }
}

}  // namespace skimora::engines
