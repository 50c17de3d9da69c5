#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <cstdlib>

#include "CliMain.h"
#include "StandardStreams.h"
#include "StatusLine.h"

int main(int argc, char* argv[]) {
    // Seen before it is opened onto /dev/null below: rows written there would be lost unseen.
    const bool outputClosed = ::fcntl(STDOUT_FILENO, F_GETFD) == -1 && errno == EBADF;
    // Before anything opens a file: a closed standard descriptor would be given to it.
    skimora::ensureStandardDescriptors();
    QCoreApplication app(argc, argv);
    // Named here, not by the file's name: the scratch file's folder is named after it.
    QCoreApplication::setApplicationName(QStringLiteral("skimora-cli"));
    skimora::cli::Console io;
    io.errIsTerminal =
        isatty(STDERR_FILENO) == 1 && skimora::cli::lineRewritingTerminal(std::getenv("TERM"));
    io.outIsTerminal = isatty(STDOUT_FILENO) == 1;
    io.outClosed = outputClosed;
    return skimora::cli::runCli(QCoreApplication::arguments(), io,
                                skimora::cli::defaultSearchPlaces());
}
