#pragma once

#include <QString>

namespace skimora::cli {

// A file the program found for itself (the settings file, the scratch file), as a message names
// it: under the home folder as "~/" and the rest, the way a person knows and types it; any
// other path whole. A path the user typed is shown as typed instead.
QString shownPath(const QString& path);

}  // namespace skimora::cli
