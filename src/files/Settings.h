#pragma once

#include <QString>
#include <cstdint>
#include <stdexcept>
#include <string>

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

// The largest settings file that is read and rewritten: generous for a text a person writes,
// long comments included, yet no file of that size is anything else's.
inline constexpr std::uint64_t kMaxSettingsFileSize = std::uint64_t{16} << 20;

// What the settings file held when it was read: section "Data", keys "KeyProxyHost" and
// "KeyProxyPort", as ProfileText.h describes.
struct SettingsFile {
    enum class State {
        Read,     // read whole; a missing section or key reads as empty
        Missing,  // no file: the values are empty
        Refused,  // not read: larger than kMaxSettingsFileSize, no plain file, or unreadable
    };
    State state = State::Missing;
    QString refusal;   // Refused: why, as it ends "Unable to write to <file>: <refusal>"
    QString reason;    // Refused: why, as it follows the file's name: "a folder, not a file"
    std::string host;  // each value's bytes as the file holds them; empty when not read
    std::string port;

    // The values as the Setup boxes show them.
    ProxySettings shown() const;
};

// Reads the settings file, whole, without ever waiting on a pipe or a device.
SettingsFile readSettingsFile(const QString& path);

// The text of a settings file read so, or why it was not read (State and refusal as in
// SettingsFile; an empty text for a missing file): for any program's settings file.
struct SettingsText {
    SettingsFile::State state = SettingsFile::State::Missing;
    QString refusal;
    QString reason;  // Refused: why, after the file's name ("a folder, not a file")
    std::string text;
};
SettingsText readSettingsText(const QString& path);

// readSettingsFile(path).shown().
ProxySettings readProxySettings(const QString& path);

// Whether Exit writes the user's own settings file at path: only when the user has one (of
// whatever kind: one Exit refuses to write says so) or a box no longer shows what it was filled
// with. The installed defaults, unchanged, are never copied into the user's file, so that a
// later package's defaults still reach that user.
bool exitWritesSettings(const QString& path, const SettingsFile& read, const ProxySettings& boxes);

// Exit's write: section "Data", keys "KeyProxyHost" and "KeyProxyPort" set to the boxes' texts,
// empty values included, and every other byte of the file left as it was. `read` is what the
// boxes were filled from: a box whose text is still what its value's bytes showed as writes
// those bytes back unchanged; a changed one writes its text as UTF-8 on one line, every line
// break and other control character but the tab turned into a blank. A file refused when it
// was read, or refused now, is left untouched, and so is one that may not be written.
// Throws std::runtime_error "Unable to write to <file>", followed by ": <reason>" for a
// refused file.
void writeProxySettings(const QString& path, const SettingsFile& read, const ProxySettings& boxes);

}  // namespace skimora
