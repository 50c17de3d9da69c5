#include "StatusLine.h"

#include "CoreText.h"

namespace skimora::cli {

namespace {

// The status text as the window's status line shows it, in UTF-8, kept on one line.
std::string shown(const std::string& text) {
    QString s = fromCoreText(text);
    for (QChar& c : s) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            c = QLatin1Char(' ');
        }
    }
    return s.toStdString();
}

}  // namespace

void StatusLine::show(const std::string& text) {
    if (quiet_) {
        return;
    }
    if (terminal_) {
        // Back to the line's start, the text, then clear what a longer text left behind.
        std::fprintf(err_, "\r%s\x1b[K", shown(text).c_str());
        open_ = true;
    } else {
        std::fprintf(err_, "%s\n", shown(text).c_str());
    }
    std::fflush(err_);
}

void StatusLine::finish() {
    if (open_) {
        std::fputc('\n', err_);
        std::fflush(err_);
        open_ = false;
    }
}

void StatusLine::message(const std::string& text) {
    finish();
    std::fprintf(err_, "%s\n", text.c_str());
    std::fflush(err_);
}

}  // namespace skimora::cli
