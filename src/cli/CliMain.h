#pragma once

#include <QStringList>

#include "Console.h"
#include "SearchCommandRun.h"

namespace skimora::cli {

// The whole program after its QCoreApplication is made: reads the arguments (the program's
// name first), runs the command and returns the exit status (2 for a usage error).
int runCli(const QStringList& arguments, const Console& io, const SearchPlaces& places);

}  // namespace skimora::cli
