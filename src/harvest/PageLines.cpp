#include "PageLines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace skimora {

namespace {

// The first CR or LF from p on, or end: the text has been cut at its NUL already. (find_first_of
// would look each character up in the set of breaks, a call per character.)
const char* nextBreak(const char* p, const char* end) {
    return std::find_if(p, end, [](char c) { return c == '\r' || c == '\n'; });
}

}  // namespace

PageLines::Iterator::Iterator(const char* at, const char* end) : end_(end) {
    if (at != end) {
        at_ = at;
        lineEnd_ = nextBreak(at, end);
    }
}

PageLines::Iterator& PageLines::Iterator::operator++() {
    const char* p = lineEnd_;
    if (p == end_) {
        at_ = nullptr;  // the text has ended
        return *this;
    }
    // CR LF is one break; a CR or a LF alone is one too.
    if (*p++ == '\r' && p != end_ && *p == '\n') {
        ++p;
    }
    *this = Iterator(p, end_);
    return *this;
}

PageText loadPageLines(const std::string& path, std::size_t limit) {
    const auto refused = [&] { return FileError("Cannot open file " + path); };
    // Without blocking: a FIFO in the file's place would otherwise hold the run at open().
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        throw refused();
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        throw refused();
    }
    // One block of the size read, and no more: the file's first `limit` bytes are the page,
    // as they are all a fetch keeps of a longer one.
    const std::size_t want = std::min(static_cast<std::size_t>(st.st_size), limit);
    if (want == 0) {
        return {};
    }
    auto bytes = std::make_unique_for_overwrite<char[]>(want);
    std::size_t got = 0;
    while (got < want) {
        const ssize_t n = ::read(fd, bytes.get() + got, want - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throw refused();
        }
        if (n == 0) {
            break;  // the file was cut shorter meanwhile: its bytes so far are the page
        }
        got += static_cast<std::size_t>(n);
    }
    return PageText(std::move(bytes), got);
}

}  // namespace skimora
