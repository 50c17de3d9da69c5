#pragma once

namespace skimora {

// Standard input, output and error, descriptors 0, 1 and 2, each opened onto /dev/null where
// it is closed (input for reading, output and error for writing). A program started with one
// of them closed would otherwise give that number to the next file it opens, and whatever is
// written to standard output or error would land in that file. Called first thing in main,
// before anything opens a file. Returns false when /dev/null could not be opened for one of
// them; the program then goes on as it was started.
bool ensureStandardDescriptors();

}  // namespace skimora
