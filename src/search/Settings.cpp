#include "Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>

#include "CoreText.h"
#include "ProfileText.h"

namespace skimora {

namespace {

const char* const kSection = "Data";
const char* const kHostKey = "KeyProxyHost";
const char* const kPortKey = "KeyProxyPort";

// An open settings file, for reading. Only a plain file is read: opening a pipe or a device
// could wait for ever or never end.
class SettingsInput {
public:
    explicit SettingsInput(const QString& path) {
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) {
            missing_ = errno == ENOENT || errno == ENOTDIR;
            return;
        }
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            close();
            return;
        }
        size_ = st.st_size;
    }
    ~SettingsInput() { close(); }
    SettingsInput(const SettingsInput&) = delete;
    SettingsInput& operator=(const SettingsInput&) = delete;

    bool open() const { return fd_ >= 0; }
    bool missing() const { return missing_; }
    off_t size() const { return size_; }

    // Up to `max` bytes from where the last read ended; "" at the end; false on a failure.
    bool read(std::string& into, std::size_t max) {
        into.resize(max);
        for (;;) {
            const ssize_t n = ::read(fd_, into.data(), max);
            if (n >= 0) {
                into.resize(static_cast<std::size_t>(n));
                return true;
            }
            if (errno != EINTR) {
                return false;
            }
        }
    }

private:
    void close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

    int fd_ = -1;
    bool missing_ = false;
    off_t size_ = 0;
};

// Whether the file may be written, asked of the file itself (with the effective user's rights)
// before a new file replaces it: replacing would pass over its protection.
bool writable(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

[[noreturn]] void unableToWrite(const QString& path) {
    throw std::runtime_error("Unable to write to " + QDir::toNativeSeparators(path).toStdString());
}

}  // namespace

qsizetype fileNameStart(const QString& path) {
    qsizetype cut = -1;
    for (QChar sep : {QChar('/'), QChar('\\'), QChar(':')}) {
        cut = std::max(cut, path.lastIndexOf(sep));
    }
    return cut + 1;
}

QString makeIniName(const QString& executablePath) {
    QString name = executablePath.mid(fileNameStart(executablePath)).toLower();
    name.chop(3);
    return name + QStringLiteral("ini");
}

QString defaultSettingsPath(const QString& iniName) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + iniName;
}

QString settingsPathToRead(const QString& iniName) {
    const QString own = defaultSettingsPath(iniName);
    if (QFileInfo::exists(own)) {
        return own;
    }
    // Searches the user's folder first, then XDG_CONFIG_DIRS in their order.
    const QString installed =
        QStandardPaths::locate(QStandardPaths::GenericConfigLocation, iniName);
    return installed.isEmpty() ? own : installed;
}

ProxySettings readProxySettings(const QString& path) {
    SettingsInput in(path);
    std::string text;
    if (!in.open() || in.size() > kMaxSettingsFileSize ||
        !in.read(text, static_cast<std::size_t>(in.size()))) {
        return {};
    }
    return {fromCoreText(profileValue(text, kSection, kHostKey)),
            fromCoreText(profileValue(text, kSection, kPortKey))};
}

void writeProxySettings(const QString& path, const ProxySettings& settings) {
    // A settings file reached through a link is written where the link points, so the link
    // stays.
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.symLinkTarget() : path;
    QDir().mkpath(QFileInfo(target).absolutePath());

    SettingsInput in(target);
    if (!in.open() && !in.missing()) {
        unableToWrite(path);  // there, but not a plain file that can be read: leave it be
    }
    if (in.open() && !writable(target)) {
        unableToWrite(path);  // write-protected: its owner wants it kept as it is
    }
    QSaveFile out(target);
    // A settings file small enough to be read first may be written in place when its folder
    // takes no new file; a larger one is read as it is written, so it needs a file of its own.
    std::string whole;
    const bool readFirst = !in.open() || in.size() <= kMaxSettingsFileSize;
    if (in.open() && readFirst && !in.read(whole, static_cast<std::size_t>(in.size()))) {
        unableToWrite(path);
    }
    out.setDirectWriteFallback(readFirst);
    if (!out.open(QIODevice::WriteOnly)) {
        unableToWrite(path);
    }
    bool written = true;
    ProfileRewriter rewriter(
        kSection, {{kHostKey, toCoreText(settings.host)}, {kPortKey, toCoreText(settings.port)}},
        [&](std::string_view bytes) {
            written =
                written && out.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
        });
    if (readFirst) {
        rewriter.feed(whole);
    } else {
        std::string block;
        do {
            if (!in.read(block, 1 << 20)) {
                unableToWrite(path);
            }
            rewriter.feed(block);
        } while (!block.empty() && written);
    }
    rewriter.finish();
    if (!written || !out.commit()) {
        unableToWrite(path);
    }
}

}  // namespace skimora
