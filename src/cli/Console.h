#pragma once

#include <QByteArray>
#include <cstdio>

namespace skimora::cli {

// Where a command prints: its output, and its progress and messages.
struct Console {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    bool errIsTerminal = false;
};

// Writes the bytes to the output; false when they could not all be written.
bool writeOutput(const Console& io, const QByteArray& bytes);

// "skimora-cli: ", the text and a line end on the error stream.
void complain(const Console& io, const QString& text);

}  // namespace skimora::cli
