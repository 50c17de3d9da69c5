#pragma once

#include <cstdio>
#include <string>

namespace skimora::cli {

// The status texts of a run on standard error, one line each; on a terminal one line that is
// rewritten in place. Quiet shows nothing.
class StatusLine {
public:
    StatusLine(std::FILE* err, bool terminal, bool quiet)
        : err_(err), terminal_(terminal), quiet_(quiet) {}

    void show(const std::string& text);
    // Ends the line rewritten in place, so that what follows starts on a line of its own.
    void finish();
    // A line of its own, also when quiet (a failure's message).
    void message(const std::string& text);
    bool terminal() const { return terminal_; }

private:
    std::FILE* err_;
    bool terminal_;
    bool quiet_;
    bool open_ = false;  // a line rewritten in place has no line end yet
};

}  // namespace skimora::cli
