#pragma once

#include "CliOptions.h"
#include "Console.h"

namespace skimora::cli {

// Prints a saved result list. A file that cannot be read gives File > Open's message and
// status 1.
int runShowCommand(const ShowCommand& command, const Console& io);

}  // namespace skimora::cli
