#pragma once

#include "CliOptions.h"
#include "Console.h"

namespace skimora::cli {

// Prints a saved result list, read from the file or, for "-", from standard input (a pipe
// named by its path is read as standard input is). A folder, a device, a socket and a file
// that may not be read are named for what they are; a file that holds no list says so, in
// File > Open's words elsewhere; each with status 1, as a failure to write the list is.
int runShowCommand(const ShowCommand& command, const Console& io);

}  // namespace skimora::cli
