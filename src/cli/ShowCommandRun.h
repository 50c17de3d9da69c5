#pragma once

#include "CliOptions.h"
#include "Console.h"

namespace skimora::cli {

// Prints a saved result list, read from the file or, for "-", from standard input. A list
// that cannot be read gives File > Open's message, a file that holds no list says so, with
// status 1.
int runShowCommand(const ShowCommand& command, const Console& io);

}  // namespace skimora::cli
