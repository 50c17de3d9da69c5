/*
 * Finds or makes a folder that belongs to the effective user and is closed to others.
 * ownRuntimeFolder tries XDG_RUNTIME_DIR first and the cache folder second, and vets each as a
 * parent with ownFolderRefusal before makePrivateFolder makes or checks the folder inside it. The
 * checks return an empty string for success and otherwise the reason, so a caller can pass a
 * refusal straight up. A parent must be closed to others' writing; the private folder must be
 * closed to their reading and searching too.
 */
#include "PrivateFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <vector>

namespace skimora {

namespace {

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The mask drops the file type bits, so 040755 reads "0755".
QString modeText(mode_t mode) {
    return QStringLiteral("%1").arg(mode & 07777, 4, 8, QLatin1Char('0'));
}

// The folder's own status, or why there is no folder of its own there.
QString folderStatus(const QString& path, struct stat& status) {
    // lstat examines a link itself, so a link to a good folder is still refused. The status filled
    // here serves the callers' tests of the mode.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        const int error = errno;
        return error == ENOENT
                   ? path + QStringLiteral(" does not exist")
                   : path + QStringLiteral(" cannot be examined: ") + systemError(error);
    }
    if (S_ISLNK(status.st_mode)) {
        return path + QStringLiteral(" is a link, not a folder");
    }
    if (!S_ISDIR(status.st_mode)) {
        return path + QStringLiteral(" is not a folder");
    }
    if (status.st_uid != ::geteuid()) {
        return path + QStringLiteral(" belongs to user ") + userName(status.st_uid) +
               QStringLiteral(", not to user ") + userName(::geteuid());
    }
    return QString();
}

// The folder at path, made with mode 0700 where it is missing and its parent is the user's own.
QString madeIfMissing(const QString& path) {
    struct stat status {};
    // Whatever exists, and an error other than ENOENT, is left to the caller's own check, which
    // finds the reason.
    if (::lstat(QFile::encodeName(path).constData(), &status) == 0 || errno != ENOENT) {
        return QString();
    }
    // One level is made at most: for /a/b/c with /a/b missing, the refusal says that /a/b does not
    // exist.
    if (const QString refusal = ownFolderRefusal(QFileInfo(path).path()); !refusal.isEmpty()) {
        return refusal;
    }
    // A folder made meanwhile by another start is as good: it is checked all the same.
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) != 0) {
        return errno == EEXIST ? QString()
                               : path + QStringLiteral(" cannot be made: ") + systemError(errno);
    }
    // Its own mode whatever the umask, which may have taken the owner's bits too.
    ::chmod(name.constData(), 0700);
    return QString();
}

}  // namespace

QString userName(uid_t uid) {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // 16384 bytes stand in when the system names no size or one of 1 MiB or more. ERANGE doubles
    // the buffer until it reaches 1 MiB, six times from 16384.
    std::vector<char> buffer(size > 0 && size < 1 << 20 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    while (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (1u << 20)) {
        buffer.resize(buffer.size() * 2);
    }
    // A user without an entry, or a failed lookup, gives the bare number.
    return found != nullptr ? QString::fromLocal8Bit(found->pw_name) : QString::number(uid);
}

QString ownFolderRefusal(const QString& path) {
    struct stat status {};
    if (const QString refusal = folderStatus(path, status); !refusal.isEmpty()) {
        return refusal;
    }
    // Mode 0755 passes, 0775 does not.
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return path + QStringLiteral(" may be written by other users (mode ") +
               modeText(status.st_mode) + QLatin1Char(')');
    }
    return QString();
}

QString makePrivateFolder(const QString& path) {
    if (const QString refusal = madeIfMissing(path); !refusal.isEmpty()) {
        return refusal;
    }
    struct stat status {};
    if (const QString refusal = folderStatus(path, status); !refusal.isEmpty()) {
        return refusal;
    }
    // An existing folder's mode is judged, not corrected: 0750 is refused here, though it would do
    // for a parent.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        return path + QStringLiteral(" is open to other users (mode ") + modeText(status.st_mode) +
               QLatin1Char(')');
    }
    return QString();
}

PrivateFolder ownRuntimeFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString runtimeRefusal;
    if (runtime.isEmpty()) {
        runtimeRefusal = QStringLiteral("XDG_RUNTIME_DIR is not set");
    } else if (!QDir::isAbsolutePath(runtime)) {
        runtimeRefusal = QStringLiteral("XDG_RUNTIME_DIR (") + runtime +
                         QStringLiteral(") is not an absolute path");
    } else {
        runtimeRefusal = ownFolderRefusal(runtime);
        if (runtimeRefusal.isEmpty()) {
            const QString folder = QDir::cleanPath(runtime) + QStringLiteral("/skimora");
            const QString refusal = makePrivateFolder(folder);
            // Once the runtime folder itself is accepted, this answer is final: a refused folder
            // inside it does not lead on to the cache.
            return refusal.isEmpty() ? PrivateFolder{folder, {}} : PrivateFolder{{}, refusal};
        }
    }
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    QString cacheRefusal;
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache)) {
        cacheRefusal = QStringLiteral("the cache folder is not known");
    } else if (cacheRefusal = madeIfMissing(cache); cacheRefusal.isEmpty()) {
        cacheRefusal = ownFolderRefusal(cache);
    }
    if (cacheRefusal.isEmpty()) {
        // cleanPath drops a trailing slash, which would otherwise double the separator.
        const QString folder = QDir::cleanPath(cache) + QStringLiteral("/skimora-private");
        const QString refusal = makePrivateFolder(folder);
        return refusal.isEmpty() ? PrivateFolder{folder, {}} : PrivateFolder{{}, refusal};
    }
    // Reached when both parents were refused, so both reasons are given.
    return {{}, runtimeRefusal + QStringLiteral("; ") + cacheRefusal};
}

}  // namespace skimora
