#include "StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace skimora {

bool ensureStandardDescriptors() {
    bool all = true;
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // Left open across exec, as a standard descriptor is.
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened < 0) {
            all = false;
            continue;
        }
        // The lowest free number, so `fd` itself, unless one below it was closed and could
        // not be opened.
        if (opened != fd) {
            const bool moved = ::dup2(opened, fd) == fd;
            ::close(opened);
            all = all && moved;
        }
    }
    return all;
}

}  // namespace skimora
