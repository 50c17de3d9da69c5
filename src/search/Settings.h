#pragma once

#include <QString>
#include <stdexcept>

namespace skimora {

// Where the file name starts in an executable's path: after its last "/", "\\" or ":".
qsizetype fileNameStart(const QString& path);

// The settings file's name: the executable's file name, lower-cased, its last three
// characters replaced by "ini" (skimora gives skimini, WEB.EXE gives web.ini).
QString makeIniName(const QString& executablePath);

// Where the settings file lives: the user's configuration folder.
QString defaultSettingsPath(const QString& iniName);

// The file the settings are read from: the user's own (defaultSettingsPath) when it exists;
// otherwise the first file of that name in the XDG configuration folders, the system-wide
// default an installation provides; otherwise the user's path, which reads as empty. Only the
// user's own file is ever written.
QString settingsPathToRead(const QString& iniName);

struct ProxySettings {
    QString host;
    QString port;
};

// A settings file larger than this is not one a person wrote: it is not read.
inline constexpr long long kMaxSettingsFileSize = 1024 * 1024;

// Reads section "Data", keys "KeyProxyHost" and "KeyProxyPort", as ProfileText.h describes.
// A missing file, section or key reads as empty, and so does a file that is not a plain file
// or is larger than kMaxSettingsFileSize.
ProxySettings readProxySettings(const QString& path);

// Writes section "Data", keys "KeyProxyHost" and "KeyProxyPort", empty values included, and
// leaves every other line of the file as it was. The new file replaces the old one whole once
// it is on disk; where the folder takes no new file, a small one is rewritten in place.
// Throws std::runtime_error "Unable to write to <file>" when the file cannot be written.
void writeProxySettings(const QString& path, const ProxySettings& settings);

}  // namespace skimora
