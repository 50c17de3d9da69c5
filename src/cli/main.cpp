#include <unistd.h>

#include <QCoreApplication>

#include "CliMain.h"
#include "StandardStreams.h"

int main(int argc, char* argv[]) {
    // Before anything opens a file: a closed standard descriptor would be given to it.
    skimora::ensureStandardDescriptors();
    QCoreApplication app(argc, argv);
    // Named here, not by the file's name: the scratch file's folder is named after it.
    QCoreApplication::setApplicationName(QStringLiteral("skimora-cli"));
    skimora::cli::Console io;
    io.errIsTerminal = isatty(STDERR_FILENO) == 1;
    return skimora::cli::runCli(QCoreApplication::arguments(), io,
                                skimora::cli::defaultSearchPlaces());
}
