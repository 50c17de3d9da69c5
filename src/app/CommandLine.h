#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace skimora {

// The window program's command line: `skimora [--help] [--version] [FILE]`, FILE a result list
// to open at start; -h and -v stand for --help and --version. Everything else is left to Qt
// (-style, -stylesheet, -reverse, -session, -platform, ...), which takes its options out when
// the application object is made.
class CommandLine {
public:
    enum class Request { Run, Help, Version, Mistake };

    CommandLine();

    // Reads the arguments, the program's name first. Needs no application object, so that
    // --help and --version are answered before the window system is reached. --version and
    // --help win over any mistake, an option of Qt's own not taken out yet among them.
    Request read(const QStringList& arguments);

    QString listFile() const;  // after Run: the list to open, empty for none
    QString mistake() const;   // after Mistake: what was wrong
    // The usage; it names the program as started, from the application object.
    QString helpText() const;
    static QString versionText();

private:
    QCommandLineParser parser_;
    QCommandLineOption help_;
    QCommandLineOption version_;
    QString mistake_;
};

}  // namespace skimora
