#include "PageLines.h"

#include <algorithm>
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

}  // namespace skimora
