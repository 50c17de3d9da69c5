/*
 * Prints a command's text and its one-line messages; printText flushes before it reports success,
 * because a write error may show up only then, and tells a failure through complain.
 */
#include "Console.h"

#include "OutputStream.h"
#include "TerminalText.h"

namespace skimora::cli {

bool printText(const Console& io, const QString& text) {
    OutputStream out(io.out, io.outClosed);
    out.append(text.toStdString());
    if (!out.flush()) {
        complain(io, QStringLiteral("cannot write to standard output: ") + out.failure());
        return false;
    }
    return true;
}

void complain(const Console& io, const QString& text) {
    std::fprintf(io.err, "skimora-cli: %s\n", terminalSafe(text).toUtf8().constData());
    std::fflush(io.err);
}

}  // namespace skimora::cli
