#include "StatusLine.h"

#include <cstring>

#include "TerminalText.h"

namespace skimora::cli {

void StatusLine::show(const std::string& text) {
    if (quiet_ || !terminal_) {
        return;
    }
    // Back to the line's start, the text, then clear what a longer text left behind.
    std::fprintf(err_, "\r%s\x1b[K", terminalSafeCore(text).toUtf8().constData());
    std::fflush(err_);
    open_ = true;
}

void StatusLine::line(const QString& text) {
    if (!quiet_) {
        write(text);
    }
}

void StatusLine::message(const QString& text) {
    write(text);
}

void StatusLine::finish() {
    if (open_) {
        std::fputc('\n', err_);
        std::fflush(err_);
        open_ = false;
    }
}

void StatusLine::write(const QString& text) {
    const QByteArray shown = terminalSafe(text).toUtf8();
    if (open_) {
        // In the status line's place; the next status text starts a new one below.
        std::fprintf(err_, "\r%s\x1b[K\n", shown.constData());
        open_ = false;
    } else {
        std::fprintf(err_, "%s\n", shown.constData());
    }
    std::fflush(err_);
}

bool lineRewritingTerminal(const char* term) {
    return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

}  // namespace skimora::cli
