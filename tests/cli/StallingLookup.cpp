// Loaded ahead of the C library into skimora-cli by a test (LD_PRELOAD): a look-up of a name
// under "stall.test" (of every name when SKIMORA_STALL_EVERY_NAME is set) does not answer for
// a minute, as when the name server has gone away; every other name is looked up as usual.
// When the environment names a file in SKIMORA_STALL_MARK, it is made as the stalled look-up
// begins, holding the name, so that the test knows.
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

bool stalls(const char* name) {
    constexpr const char kSuffix[] = ".stall.test";
    const std::size_t length = name ? std::strlen(name) : 0;
    return length >= sizeof kSuffix - 1 &&
           std::strcmp(name + length - (sizeof kSuffix - 1), kSuffix) == 0;
}

}  // namespace

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** result) {
    if (node != nullptr && (stalls(node) || std::getenv("SKIMORA_STALL_EVERY_NAME") != nullptr)) {
        if (const char* mark = std::getenv("SKIMORA_STALL_MARK")) {
            const int fd = ::open(mark, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd >= 0) {
                [[maybe_unused]] const ssize_t n = ::write(fd, node, std::strlen(node));
                ::close(fd);
            }
        }
        ::sleep(60);
        return EAI_NONAME;
    }
    using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto next = reinterpret_cast<Lookup>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    return next(node, service, hints, result);
}
