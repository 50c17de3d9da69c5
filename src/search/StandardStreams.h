#pragma once

namespace skimora {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so that a program
// started with its standard streams closed (`>&- 2>&-`) never has a file it opens later become
// one of them and take in the lines meant for standard error or output. Call it first thing in
// main, before anything opens a file. Plain POSIX, no Qt.
void ensureStandardDescriptors();

}  // namespace skimora
