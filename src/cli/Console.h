#pragma once

#include <QString>
#include <cstdio>

namespace skimora::cli {

// Where a command reads a list from, and where it prints: its output, and its progress and
// messages.
struct Console {
    std::FILE* in = stdin;
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    // Standard error is a terminal that takes a carriage return and ESC [ K, so that the status
    // line is rewritten in place (see lineRewritingTerminal).
    bool errIsTerminal = false;
    bool outIsTerminal = false;  // standard output is a terminal
    bool outClosed = false;      // standard output was closed when the program started
};

// Writes the text to the output in UTF-8; a failure is told in one line, and gives false.
bool printText(const Console& io, const QString& text);

// "skimora-cli: ", the text made safe for a terminal and a line end on the error stream.
void complain(const Console& io, const QString& text);

}  // namespace skimora::cli
