#include "CliMain.h"

#include "CliOptions.h"
#include "ShowCommandRun.h"

namespace skimora::cli {

namespace {

template <class... F>
struct Visit : F... {
    using F::operator()...;
};
// Spelled out for the compilers that do not yet deduce an aggregate's arguments (clang 14).
template <class... F>
Visit(F...) -> Visit<F...>;

// A result list file's bytes are a file's, not text: on a terminal they would be obeyed (an
// escape sequence in a title writes the clipboard, retitles the window). Refused as show
// refuses that format, before a request is made.
void checkOutputFor(const Command& command, const Console& io) {
    const auto* search = std::get_if<SearchCommand>(&command);
    if (!search || !search->format->writtenWhole() || !io.outIsTerminal) {
        return;
    }
    const QString what =
        search->listToOutput
            ? QStringLiteral("-o -")
            : QStringLiteral("--format ") + QLatin1String(search->format->name.data(),
                                                          qsizetype(search->format->name.size()));
    throw UsageError((what + QStringLiteral(" writes the result list file's bytes, which are not "
                                            "shown on a terminal: send standard output to a "
                                            "file or a pipe"))
                         .toStdString());
}

}  // namespace

int runCli(const QStringList& arguments, const Console& io, const SearchPlaces& places) {
    Command command;
    try {
        command = parseCommandLine(arguments);
        checkOutputFor(command, io);
    } catch (const UsageError& e) {
        complain(io, QString::fromStdString(e.what()));
        std::fputs("Try 'skimora-cli --help' for more.\n", io.err);
        return 2;
    }
    return std::visit(Visit{[&](const SearchCommand& c) { return runSearchCommand(c, io, places); },
                            [&](const ShowCommand& c) { return runShowCommand(c, io); },
                            [&](const HelpCommand& c) { return printText(io, c.text) ? 0 : 1; },
                            [&](const VersionCommand& c) { return printText(io, c.text) ? 0 : 1; }},
                      command);
}

}  // namespace skimora::cli
