#include "Settings.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "CoreText.h"
#include "FileError.h"
#include "PlainFile.h"
#include "ProfileText.h"
#include "SaveFile.h"

namespace skimora {

namespace {

const char* const kSection = "Data";
const char* const kHostKey = "KeyProxyHost";
const char* const kPortKey = "KeyProxyPort";

std::string localPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// A file that is not read: why, after its name ("a folder, not a file"), and as a sentence of
// its own ("it is a folder, not a file").
void refuse(SettingsText& read, const QString& reason, const char* subject) {
    read.state = SettingsFile::State::Refused;
    read.reason = reason;
    read.refusal = QLatin1String(subject) + reason;
}

}  // namespace

SettingsText readSettingsText(const QString& path) {
    PlainFileRead file = readPlainFile(localPath(path), kMaxSettingsFileSize, OverLimit::Refuse);
    SettingsText read;
    switch (file.outcome) {
        case PlainFileRead::Outcome::Read:
            read.state = SettingsFile::State::Read;
            read.text = std::move(file.bytes);
            break;
        case PlainFileRead::Outcome::Failed:
            if (file.error == ENOENT || file.error == ENOTDIR) {
                break;  // missing
            }
            refuse(read,
                   QStringLiteral("cannot be read (%1)")
                       .arg(QString::fromLocal8Bit(std::strerror(file.error))),
                   "it ");
            break;
        case PlainFileRead::Outcome::NotPlain:
            refuse(read,
                   QStringLiteral("%1, not a file").arg(QString::fromLatin1(kindName(file.kind))),
                   "it is ");
            break;
        case PlainFileRead::Outcome::TooLarge:
            refuse(read, QStringLiteral("larger than %1 MiB").arg(kMaxSettingsFileSize >> 20),
                   "it is ");
            break;
    }
    return read;
}

namespace {

[[noreturn]] void unableToWrite(const QString& path, const QString& reason = QString()) {
    QString message = QStringLiteral("Unable to write to ") + QDir::toNativeSeparators(path);
    if (!reason.isEmpty()) {
        message += QStringLiteral(": ") + reason;
    }
    throw std::runtime_error(message.toStdString());
}

// A typed value on one line of the file: a line break pasted into a box, or any other control
// character that some reader would take as one (every C0 character but the tab, the Unicode
// line and paragraph separators), becomes a blank.
QString oneLine(QString text) {
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != '\t') || u == 0x85 || u == 0x2028 || u == 0x2029) {
            c = QLatin1Char(' ');
        }
    }
    return text;
}

// What a box writes: the bytes it was filled from while it still shows them, else its text.
std::string valueBytes(const std::string& read, const QString& box) {
    return box == fromCoreText(read) ? read : toCoreText(oneLine(box));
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

ProxySettings SettingsFile::shown() const {
    return {fromCoreText(host), fromCoreText(port)};
}

SettingsFile readSettingsFile(const QString& path) {
    const SettingsText read = readSettingsText(path);
    SettingsFile file;
    file.state = read.state;
    file.refusal = read.refusal;
    file.reason = read.reason;
    file.host = profileValue(read.text, kSection, kHostKey);
    file.port = profileValue(read.text, kSection, kPortKey);
    return file;
}

ProxySettings readProxySettings(const QString& path) {
    return readSettingsFile(path).shown();
}

bool exitWritesSettings(const QString& path, const SettingsFile& read, const ProxySettings& boxes) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) == 0) {
        return true;
    }
    const ProxySettings shown = read.shown();
    return boxes.host != shown.host || boxes.port != shown.port;
}

void writeProxySettings(const QString& path, const SettingsFile& read, const ProxySettings& boxes) {
    // The boxes of a file that was not read hold no values of the user's: writing them would
    // put empty ones in the place of those the file holds.
    if (read.state == SettingsFile::State::Refused) {
        unableToWrite(path, read.refusal);
    }
    const SettingsText now = readSettingsText(path);
    if (now.state == SettingsFile::State::Refused) {
        unableToWrite(path, now.refusal);
    }
    const std::string text = rewriteProfile(now.text, kSection,
                                            {{kHostKey, valueBytes(read.host, boxes.host)},
                                             {kPortKey, valueBytes(read.port, boxes.port)}});
    QDir().mkpath(QFileInfo(path).absolutePath());
    try {
        saveFile(localPath(path), text);
    } catch (const FileError&) {
        unableToWrite(path);
    }
}

}  // namespace skimora
