/*
 * Writes output bytes unchanged and messages made safe for a terminal, flushing the stream after
 * each.
 */
#include "Console.h"

#include <QString>

#include "TerminalText.h"

namespace skimora::cli {

bool writeOutput(const Console& io, const QByteArray& bytes) {
    const auto size = static_cast<std::size_t>(bytes.size());
    const bool written = std::fwrite(bytes.constData(), 1, size, io.out) == size;
    // The flush stands first so that it runs even after a short fwrite; it also brings out errors
    // that buffering had held back.
    return std::fflush(io.out) == 0 && written;
}

void complain(const Console& io, const QString& text) {
    std::fprintf(io.err, "skimora-cli: %s\n", terminalSafe(text).toUtf8().constData());
    std::fflush(io.err);
}

}  // namespace skimora::cli
