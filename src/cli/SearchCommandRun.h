#pragma once

#include <QString>

#include "CliOptions.h"
#include "Console.h"

namespace skimora::cli {

// The files a search uses.
struct SearchPlaces {
    QString settingsPath;  // the window's settings file, for the proxy
    QString scratchPath;   // the scratch file that every fetch rewrites
};

// The window's settings file, and a scratch file in this program's own cache folder (so a
// search from the command line never rewrites a page that a running window is reading).
SearchPlaces defaultSearchPlaces();

// Runs one search as the window's Search button does, prints the list in the chosen format
// (its rows as each page brings them, what needs the whole run at the end), and writes the
// result list file when asked; the proxy, -o's target and a standard output that was closed
// are checked before the first request; rows that cannot be written stop the run after the
// page in progress unless -o keeps the list. Progress, each failed request's reason and a last
// line that sums up go to the error stream. Returns the exit status (searchExitStatus): 0 when
// every request was answered, 3 when some failed, 1 when none was answered, a failure ended
// the run or the list could not be written, 130 after Ctrl-C; 2, with one line that says how
// to write it, when the proxy (--proxy, or the settings file's) is not a host and port.
int runSearchCommand(const SearchCommand& command, const Console& io, const SearchPlaces& places);

}  // namespace skimora::cli
