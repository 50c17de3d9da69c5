#pragma once

#include <QByteArray>
#include <cstdio>

namespace skimora::cli {

// Where a command reads a list from, and where it prints: its output, and its progress and
// messages.
struct Console {
    std::FILE* in = stdin;
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    bool errIsTerminal = false;
};

// Writes the bytes to the output; false when they could not all be written.
bool writeOutput(const Console& io, const QByteArray& bytes);

// "skimora-cli: ", the text made safe for a terminal and a line end on the error stream.
void complain(const Console& io, const QString& text);

}  // namespace skimora::cli
