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

// Runs one search as the window's Search button does, prints the list, and writes the result
// list file when asked. Returns the exit status: 0 after "[FINISHED]", 1 when a failure ended
// the run or the list could not be written.
int runSearchCommand(const SearchCommand& command, const Console& io, const SearchPlaces& places);

}  // namespace skimora::cli
