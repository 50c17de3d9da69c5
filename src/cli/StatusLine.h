#pragma once

#include <QString>
#include <cstdio>
#include <string>

namespace skimora::cli {

// Progress and messages on standard error. On a terminal the run's status texts share one
// line that is rewritten in place; elsewhere (and on a terminal that takes no ESC [ K, see
// lineRewritingTerminal) they are not shown, and the progress is a line of its own for each
// page. Every text is made safe for a terminal (terminalSafe). Quiet
// shows only messages.
class StatusLine {
public:
    StatusLine(std::FILE* err, bool terminal, bool quiet)
        : err_(err), terminal_(terminal), quiet_(quiet) {}

    // A status text of the run (core bytes, as the window's status line shows them): on a
    // terminal it takes the status line's place; elsewhere nothing.
    void show(const std::string& text);
    // A line of progress of its own, above the status line on a terminal; not when quiet.
    void line(const QString& text);
    // A line of its own, also when quiet: what explains how the run or the command ended.
    void message(const QString& text);
    // Ends the line rewritten in place, so that what follows starts on a line of its own.
    void finish();

    bool terminal() const { return terminal_; }
    bool quiet() const { return quiet_; }

private:
    void write(const QString& text);

    std::FILE* err_;
    bool terminal_;
    bool quiet_;
    bool open_ = false;  // a line rewritten in place has no line end yet
};

// Whether a terminal of the kind TERM names takes the carriage return and ESC [ K that rewrite
// the status line: not when TERM is unset or empty, nor for "dumb", which stands for a
// terminal (an editor's shell buffer, a log window) that shows both as they are.
bool lineRewritingTerminal(const char* term);

}  // namespace skimora::cli
