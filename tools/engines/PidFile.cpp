#include "PidFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "PrivateFolder.h"

namespace skimora::engines {

namespace {

QByteArray ownId() {
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n';
}

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// A new file that nothing else names: a link or file left at the name is not followed, and
// one left by an earlier process of this id is removed first.
int openFresh(const QByteArray& name) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(name.constData(), kFlags, 0600);
    if (fd < 0 && errno == EEXIST && ::unlink(name.constData()) == 0) {
        fd = ::open(name.constData(), kFlags, 0600);
    }
    return fd;
}

}  // namespace

bool PidFile::write(QString* error) {
    const QString folder = QFileInfo(path_).absolutePath();
    if (const QString refusal = makePrivateFolder(folder); !refusal.isEmpty()) {
        *error = refusal;
        return false;
    }
    const QByteArray name = QFile::encodeName(path_);
    const QByteArray fresh =
        name + ".new-" + QByteArray::number(QCoreApplication::applicationPid());
    const int fd = openFresh(fresh);
    if (fd < 0) {
        *error = systemError(errno);
        return false;
    }
    ::fchmod(fd, 0600);  // whatever the umask
    const QByteArray id = ownId();
    const bool written =
        ::write(fd, id.constData(), static_cast<std::size_t>(id.size())) == id.size();
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        *error = systemError(written ? errno : writeError);
        ::unlink(fresh.constData());
        return false;
    }
    // rename replaces whatever stands at the name, a link included, and follows none.
    if (::rename(fresh.constData(), name.constData()) != 0) {
        *error = systemError(errno);
        ::unlink(fresh.constData());
        return false;
    }
    written_ = true;
    return true;
}

PidFile::~PidFile() {
    if (!written_) {
        return;
    }
    const QByteArray name = QFile::encodeName(path_);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    const QByteArray id = ownId();
    char held[64];
    const ssize_t got = ::read(fd, held, sizeof held);
    ::close(fd);
    if (got == id.size() &&
        std::memcmp(held, id.constData(), static_cast<std::size_t>(id.size())) == 0) {
        ::unlink(name.constData());
    }
}

}  // namespace skimora::engines
