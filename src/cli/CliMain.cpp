/*
 * Parses the arguments into one command and runs the function that fits it. Only the parsing
 * stands inside the try, so a UsageError means that no command has started yet.
 */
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

}  // namespace

int runCli(const QStringList& arguments, const Console& io, const SearchPlaces& places) {
    Command command;
    try {
        command = parseCommandLine(arguments);
    } catch (const UsageError& e) {
        complain(io, QString::fromStdString(e.what()));
        std::fputs("Try 'skimora-cli --help' for more.\n", io.err);
        return 2;
    }
    // Each alternative has its own lambda, so a new kind of command does not compile until it is
    // handled here. Help and version fail with 1 if their text cannot be written.
    return std::visit(
        Visit{[&](const SearchCommand& c) { return runSearchCommand(c, io, places); },
              [&](const ShowCommand& c) { return runShowCommand(c, io); },
              [&](const HelpCommand& c) { return writeOutput(io, c.text.toUtf8()) ? 0 : 1; },
              [&](const VersionCommand& c) { return writeOutput(io, c.text.toUtf8()) ? 0 : 1; }},
        command);
}

}  // namespace skimora::cli
