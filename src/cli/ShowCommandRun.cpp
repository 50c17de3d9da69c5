#include "ShowCommandRun.h"

#include <QFile>

#include "CoreText.h"
#include "ListOutput.h"
#include "ResultListFile.h"

namespace skimora::cli {

int runShowCommand(const ShowCommand& command, const Console& io) {
    ResultGrid grid;
    try {
        readResultList(QFile::encodeName(command.file).toStdString(), grid);
    } catch (const std::exception& e) {
        complain(io, command.file + QStringLiteral(": ") + fromCoreText(e.what()));
        return 1;
    }
    const QByteArray bytes = command.format == ListFormat::Json ? jsonList(grid) : tsvList(grid);
    if (!writeOutput(io, bytes)) {
        complain(io, QStringLiteral("cannot write the list to standard output"));
        return 1;
    }
    return 0;
}

}  // namespace skimora::cli
