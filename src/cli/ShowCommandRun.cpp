#include "ShowCommandRun.h"

#include <QFile>
#include <string>

#include "CoreText.h"
#include "ListOutput.h"
#include "ResultListFile.h"
#include "ResultListFormat.h"

namespace skimora::cli {

namespace {

// The list on standard input, read to its end: at most as large as a list file that is
// loaded, since a stream, unlike a file, tells no size first.
void readStandardInput(std::FILE* in, ResultGrid& grid) {
    std::string bytes;
    char block[64 * 1024];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;) {
        bytes.append(block, n);
        if (bytes.size() > kMaxListFileBytes) {
            throw ResultListError("Result list too large: more than " +
                                  std::to_string(kMaxListFileBytes >> 20) + " MiB");
        }
    }
    if (std::ferror(in)) {
        throw ResultListError("cannot read standard input");
    }
    const ResultListCells list = decodeResultList(bytes);
    grid.assign(list.cols, list.rows, list.cellsByColumn);
}

// File > Open's message, said plainly where it tells a person little: a text whose counts are
// not numbers is no result list at all.
QString explained(const std::string& message) {
    if (message == kInvalidNumber) {
        return QStringLiteral(
            "not a result list: it does not begin with a column count and a "
            "row count");
    }
    return fromCoreText(message);
}

}  // namespace

int runShowCommand(const ShowCommand& command, const Console& io) {
    const bool fromInput = command.file == QLatin1String("-");
    ResultGrid grid;
    try {
        if (fromInput) {
            readStandardInput(io.in, grid);
        } else {
            readResultList(QFile::encodeName(command.file).toStdString(), grid);
        }
    } catch (const ResultListError& e) {
        complain(io, (fromInput ? QStringLiteral("standard input") : command.file) +
                         QStringLiteral(": ") + explained(e.what()));
        return 1;
    }
    if (!writeOutput(io, command.format->write(grid, nullptr))) {
        complain(io, QStringLiteral("cannot write the list to standard output"));
        return 1;
    }
    return 0;
}

}  // namespace skimora::cli
