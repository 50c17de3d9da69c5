#pragma once

#include <QString>

#include "CliOptions.h"
#include "Console.h"
#include "Settings.h"

namespace skimora::cli {

// The settings file's proxy for a search, read as the window reads it. A file that stands there
// but is not read (a folder, a pipe, one larger than the settings limit, one that may not be
// read) is told in one line that names it and says why, "skimora-cli: ~/.config/skimini: a
// folder, not a file; searching without its proxy", and the search goes on without it, as the
// window's does. With --proxy the file's proxy is not wanted, and nothing is said.
ProxySettings readSearchSettings(const QString& path, const SearchCommand& command,
                                 const Console& io);

}  // namespace skimora::cli
