#include "StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace skimora {

void ensureStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // The lowest free descriptor is this one: those below it are open by now.
        // Not closed on exec: programs started from here (the one that opens an address in the
        // browser) inherit it as a standard stream.
        const int opened = open("/dev/null", O_RDWR);
        if (opened < 0) {
            return;  // nothing more can be done where /dev/null cannot be opened
        }
        if (opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

}  // namespace skimora
