#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include "EngineId.h"
#include "OutputFormats.h"
#include "SearchMode.h"

namespace skimora::cli {

// The options of `skimora-cli search`, as the window's controls would hold them.
struct SearchCommand {
    SearchMode mode = SearchMode::Any;
    PerEngine<bool> ticked;  // the engines' own boxes
    bool allEngines = true;  // the "All Engines" box
    PerEngine<std::string> advanced;
    QStringList keywords;
    std::optional<QString> proxy;  // the "Proxy Host" box; none: the settings file's
    QString outputFile;            // -o: also write the result list file there
    // -o -: the result list file's bytes on standard output, in place of the rows (`format`
    // is then skz's row).
    bool listToOutput = false;
    const OutputFormat* format = &outputFormats().front();
    bool quiet = false;
};

// `skimora-cli show FILE`; "-" is standard input.
struct ShowCommand {
    QString file;
    const OutputFormat* format = &outputFormats().front();
};

struct HelpCommand {
    QString text;
};

struct VersionCommand {
    QString text;
};

using Command = std::variant<SearchCommand, ShowCommand, HelpCommand, VersionCommand>;

// A command line that asks for nothing sensible: the message says what is wrong.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The engine a name on the command line means, in any letter case; none for an unknown name.
std::optional<EngineId> engineNamed(const QString& name);

// Reads the arguments (the program's name first). Throws UsageError.
Command parseCommandLine(const QStringList& arguments);

}  // namespace skimora::cli
